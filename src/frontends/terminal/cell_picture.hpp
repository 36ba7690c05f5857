#pragma once
// Draws page 0 in a terminal with half-block characters: each cell shows two
// pixels of the scaled picture, the upper one as the foreground of U+2580
// (upper half block), the lower one as its background, or the same cell as
// U+2584 (lower half block) with the colours swapped when that saves a colour
// change. It remembers what it drew last, so that each frame sends only the
// cells that changed: cursor moves and colour changes for those cells.

#include <cstdint>
#include <string>
#include <vector>

#include "frontends/terminal/colour_depth.hpp"
#include "frontends/terminal/picture_layout.hpp"
#include "platform/display_surface.hpp"

namespace lattice {

class CellPicture {
 public:
  explicit CellPicture(ColourDepth depth, const std::array<Rgb, 16>& palette = kStandardPalette);

  // A new terminal size: the next render clears the screen and draws every cell.
  void resize(int columns, int rows);
  const PictureLayout& layout() const { return layout_; }

  // Appends to `out` what takes the terminal from the last picture drawn to
  // this page.
  void render(const Page& page, std::string& out);

  // The attribute shown by half cell (x, y) of the picture: of the pixels it
  // covers, the colour that most of the lit ones have (the higher attribute
  // on a tie); black only when all are black. So a lone point still shows
  // when the picture is scaled down.
  std::uint8_t sample(const Page& page, int x, int y) const;

 private:
  static constexpr std::uint16_t kUnknownCell = 0xFFFF;
  static constexpr int kUnknownColour = -1;

  void moveTo(int column, int row, std::string& out);
  // The bytes it takes to put these colours in force (kUnknownColour: any).
  std::size_t colourCost(int foreground, int background) const;
  void setColours(int foreground, int background, std::string& out);
  void putCell(std::uint8_t upper, std::uint8_t lower, std::string& out);

  ColourCodes codes_;
  PictureLayout layout_;
  std::vector<int> columnBounds_;     // where the pixel columns of each half cell start
  std::vector<int> rowBounds_;        // where its pixel rows start
  std::vector<std::uint16_t> drawn_;  // per picture cell: upper << 8 | lower, as last sent
  std::vector<std::uint16_t> rowCells_;  // the row being drawn, as it should look
  bool clearPending_ = true;
  int cursorColumn_ = -1;             // the terminal's cursor, when known
  int cursorRow_ = -1;
  int foreground_ = kUnknownColour;   // the colours in force on the terminal
  int background_ = kUnknownColour;
};

}  // namespace lattice
