#pragma once
// Draws page 0 as real pixels on a terminal that shows images: the sixel
// graphics or the kitty graphics protocol. The picture is the 4:3 frame at
// the largest whole scale that fits the text area (scaled_frame.hpp), centred
// to the pixel on black.
//
// The pages shown lately are kept as they were encoded, known by their
// pixels and colours: in playback, where page 0 is always a copy of one of
// the six frame pages, each is encoded once per size. A sixel image is sent
// again as it is each time its page comes round; a kitty image is sent once
// and then only placed, and the placement of the page before taken away.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frontends/terminal/terminal_replies.hpp"
#include "frontends/terminal/terminal_settings.hpp"
#include "platform/display_surface.hpp"

namespace lattice {

enum class GraphicsKind { Kitty, Sixel };

// The graphics for the choice and what the terminal answered, none for cells:
// automatically kitty's where it has them (its images are sent once), else
// sixel.
std::optional<GraphicsKind> graphicsFor(GraphicsChoice choice, const TerminalReplies& replies);

// Where the frame goes, in cells and pixels.
struct GraphicsLayout {
  int scale = 0;   // 0: not even scale 1 fits
  int column = 0;  // the cell where the image starts, from 0
  int row = 0;
  int offsetX = 0;  // and the frame's first pixel within that cell
  int offsetY = 0;
  friend bool operator==(const GraphicsLayout&, const GraphicsLayout&) = default;
};

// The largest scale that fits, up to kLargestGraphicsScale, centred. With
// `spareLastRow` the image keeps off the last row: a sixel image that
// reaches it scrolls the screen.
GraphicsLayout layoutGraphics(int columns, int rows, PixelSize area, bool spareLastRow);

// 3200 x 2400 pixels: beyond a 5K screen's height.
inline constexpr int kLargestGraphicsScale = 10;

class GraphicsPicture {
 public:
  // `black`: the SGR parameters of a black background, drawn where the
  // picture is not.
  GraphicsPicture(GraphicsKind kind, std::string black);

  GraphicsKind kind() const { return kind_; }
  // A new size of the terminal; false when the picture does not fit it in
  // pixels (or the size in pixels is unknown). Appends to `out` what takes
  // the old images away.
  bool resize(int columns, int rows, PixelSize area, std::string& out);
  const GraphicsLayout& layout() const { return layout_; }

  // Appends to `out` what shows `page` in these colours.
  void render(const Page& page, const std::array<Rgb, 16>& palette, std::string& out);
  // Appends to `out` what takes every image off the screen and out of the
  // terminal's memory.
  void close(std::string& out);

  // The kitty image ids, one for each kept page.
  static constexpr int kFirstKittyId = 4700;

 private:
  static constexpr std::size_t kKept = 8;  // the six frame pages and room to spare
  static constexpr std::size_t kNone = kKept;

  struct Entry {
    Page page{};
    std::array<Rgb, 16> palette{};
    std::string sixel;          // the encoded image (sixel only)
    std::uint64_t lastUse = 0;  // 0: holds nothing
  };
  std::size_t entryFor(const Page& page, const std::array<Rgb, 16>& palette, std::string& out);
  void forget(std::string& out);
  int kittyId(std::size_t entry) const { return kFirstKittyId + static_cast<int>(entry); }

  GraphicsKind kind_;
  std::string black_;
  GraphicsLayout layout_;
  std::vector<Entry> entries_;
  std::uint64_t uses_ = 0;
  std::size_t shown_ = kNone;
  bool clearPending_ = true;
};

}  // namespace lattice
