#pragma once
// Draws page 0 in a terminal in character cells. Where the character set is
// UTF-8, each cell is a braille pattern (U+2800 to U+28FF): 2 x 4 dots in one
// colour on black, each dot lit where a point of the page falls in it, so
// that the picture is what the page is, sparse points on black. Without
// braille (a character set that is not UTF-8) each cell is a space in one
// colour. Either way the colours are the page's own (cell_colour.hpp). It
// remembers what it drew last, so that each frame sends only the cells that
// changed: cursor moves and colour changes for those cells. Where the
// picture is not, the screen is black, drawn so: the terminal's default
// background may be any colour.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "frontends/terminal/cell_colour.hpp"
#include "frontends/terminal/colour_depth.hpp"
#include "frontends/terminal/picture_layout.hpp"
#include "frontends/terminal/pixel_bins.hpp"
#include "frontends/terminal/shaded_pages.hpp"
#include "platform/display_surface.hpp"

namespace lattice {

class CellPicture {
 public:
  // `terminal`: the terminal's 16 colours (ANSI order), for 16-colour depth.
  explicit CellPicture(ColourDepth depth, const std::array<Rgb, 16>& terminal = kXtermPalette, bool braille = true);

  // A new terminal size (and the size of a cell, or only its shape): the
  // next render clears the screen and draws every cell.
  void resize(int columns, int rows, int cellWidth = 1, int cellHeight = 2);
  const PictureLayout& layout() const { return layout_; }

  // The screen was written over: the next render clears it and draws every cell.
  void redrawAll();
  // The SGR parameters of the picture's black as a background.
  const std::string& blackBackground() const { return codes_.background[black()]; }

  // Appends to `out` what takes the terminal from the last picture drawn to
  // this page.
  void render(const Page& page, std::string& out);

  // What a cell of the picture shows: a terminal colour (see ColourCodes)
  // and the braille dots lit in it, bit n for dot n + 1 in braille's own
  // numbering (down the left column 1 to 3, down the right 4 to 6, then 7
  // and 8 along the bottom); with no dot lit, a space in that colour.
  struct Cell {
    std::uint16_t colour;
    std::uint8_t dots;
    friend bool operator==(const Cell&, const Cell&) = default;
  };
  Cell shownCell(const Page& page, int column, int row) const;

 private:
  static constexpr std::uint32_t kUnknownCell = 0xFFFFFFFF;
  static constexpr int kUnknownColour = -1;

  // A cell packed as colour << 8 | dots.
  static std::uint32_t packed(Cell cell) { return std::uint32_t{cell.colour} << 8 | cell.dots; }
  static Cell unpacked(std::uint32_t cell) {
    return Cell{static_cast<std::uint16_t>(cell >> 8), static_cast<std::uint8_t>(cell & 0xFF)};
  }
  int black() const { return attributeColours_[0]; }

  // Per picture cell, packed, as `page` should look.
  const std::vector<std::uint32_t>& shadedCells(const Page& page);
  void moveTo(int column, int row, std::string& out);
  // The bytes it takes to put these colours in force (kUnknownColour: any).
  std::size_t colourCost(int foreground, int background) const;
  void setColours(int foreground, int background, std::string& out);
  void putCell(Cell cell, std::string& out);

  ColourCodes codes_;
  bool braille_;
  std::array<std::uint16_t, 16> attributeColours_{};  // the terminal colour of each palette colour
  PictureLayout layout_;
  PixelBins bins_;
  std::vector<std::uint32_t> drawn_;  // per picture cell, packed, as last sent
  ShadedPages shaded_;
  std::vector<std::uint64_t> order_;  // the cells to send, in order: sort key << 32 | index
  bool clearPending_ = true;
  int cursorColumn_ = -1;  // the terminal's cursor, when known
  int cursorRow_ = -1;
  int foreground_ = kUnknownColour;  // the colours in force on the terminal
  int background_ = kUnknownColour;
};

}  // namespace lattice
