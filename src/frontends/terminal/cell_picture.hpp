#pragma once
// Draws page 0 in a terminal with half-block characters: each cell shows two
// pixels of the scaled picture, the upper one as the foreground of U+2580
// (upper half block), the lower one as its background, or the same cell as
// U+2584 (lower half block) with the colours swapped when that saves a colour
// change. It remembers what it drew last, so that each frame sends only the
// cells that changed: cursor moves and colour changes for those cells.
// Without half blocks (a character set that is not UTF-8) each cell is a
// space in the colour of the one pixel it shows. Where the picture is not,
// the screen is black, drawn so: the terminal's default background may be
// any colour.

#include <cstdint>
#include <string>
#include <vector>

#include "frontends/terminal/box_filter.hpp"
#include "frontends/terminal/cell_colour.hpp"
#include "frontends/terminal/colour_depth.hpp"
#include "frontends/terminal/picture_layout.hpp"
#include "frontends/terminal/shaded_pages.hpp"
#include "platform/display_surface.hpp"

namespace lattice {

class CellPicture {
 public:
  // `terminal`: the terminal's 16 colours (ANSI order), for 16-colour depth.
  explicit CellPicture(ColourDepth depth, const std::array<Rgb, 16>& terminal = kXtermPalette, bool halfBlocks = true);

  // A new terminal size (and the size of a cell, or only its shape): the
  // next render clears the screen and draws every cell.
  void resize(int columns, int rows, int cellWidth = 1, int cellHeight = 2);
  const PictureLayout& layout() const { return layout_; }

  // The screen was written over: the next render clears it and draws every cell.
  void redrawAll();
  // The SGR parameters of the picture's black as a background.
  const std::string& blackBackground() const { return codes_.background[codes_.shownAs[0]]; }

  // Appends to `out` what takes the terminal from the last picture drawn to
  // this page.
  void render(const Page& page, std::string& out);

  // The terminal colour (see ColourCodes) that half cell (x, y) of the
  // picture shows: the shade of the pixels it covers.
  std::uint16_t shownColour(const Page& page, int x, int y) const;

 private:
  static constexpr std::uint32_t kUnknownCell = 0xFFFFFFFF;
  static constexpr int kUnknownColour = -1;

  // Per picture cell, upper << 16 | lower, as `page` should look.
  const std::vector<std::uint32_t>& shadedCells(const Page& page);
  void moveTo(int column, int row, std::string& out);
  // The bytes it takes to put these colours in force (kUnknownColour: any).
  std::size_t colourCost(int foreground, int background) const;
  void setColours(int foreground, int background, std::string& out);
  void putCell(int upper, int lower, std::string& out);

  ColourCodes codes_;
  bool halfBlocks_;
  CellShader shader_;
  PictureLayout layout_;
  BoxFilter filter_;
  std::vector<std::uint32_t> drawn_;  // per picture cell: upper << 16 | lower, as last sent
  ShadedPages shaded_;
  std::vector<std::uint64_t> order_;  // the cells to send, in order: sort key << 32 | index
  bool clearPending_ = true;
  int cursorColumn_ = -1;  // the terminal's cursor, when known
  int cursorRow_ = -1;
  int foreground_ = kUnknownColour;  // the colours in force on the terminal
  int background_ = kUnknownColour;
};

}  // namespace lattice
