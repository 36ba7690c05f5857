#include "frontends/terminal/cell_picture.hpp"

#include <algorithm>
#include <array>

namespace lattice {

namespace {

constexpr std::string_view kUpperHalfBlock = "\xE2\x96\x80";  // U+2580
constexpr std::string_view kLowerHalfBlock = "\xE2\x96\x84";  // U+2584
constexpr std::string_view kFullBlock = "\xE2\x96\x88";       // U+2588

}  // namespace

CellPicture::CellPicture(ColourDepth depth, const std::array<Rgb, 16>& terminal, bool halfBlocks)
    : codes_(colourCodes(depth, terminal)), halfBlocks_(halfBlocks), shader_(kStandardPalette) {}

void CellPicture::resize(int columns, int rows, int cellWidth, int cellHeight) {
  layout_ = layoutPicture(columns, rows, CellShape{cellWidth, cellHeight, halfBlocks_ ? 2 : 1});
  filter_.resize(layout_.width, layout_.height);
  const std::size_t cells = static_cast<std::size_t>(layout_.width) * static_cast<std::size_t>(layout_.cellRows());
  drawn_.assign(cells, kUnknownCell);
  shaded_.clear();
  order_.reserve(cells);
  clearPending_ = true;
}

void CellPicture::redrawAll() {
  std::fill(drawn_.begin(), drawn_.end(), kUnknownCell);
  clearPending_ = true;
}

std::uint16_t CellPicture::shownColour(const Page& page, int x, int y) const {
  if (y >= layout_.height) return codes_.shownAs[0];  // below an odd last half row: black
  return codes_.shownAs[shader_.shade(filter_.areas(page, x, y), filter_.total())];
}

const std::vector<std::uint32_t>& CellPicture::shadedCells(const Page& page) {
  if (const std::vector<std::uint32_t>* kept = shaded_.find(page)) return *kept;
  std::vector<std::uint32_t>& cells = shaded_.store(page);
  const auto width = static_cast<std::size_t>(layout_.width);
  cells.resize(width * static_cast<std::size_t>(layout_.cellRows()));
  for (int row = 0; row < layout_.cellRows(); ++row)
    for (std::size_t x = 0; x < width; ++x) {
      const int ix = static_cast<int>(x);
      const std::uint32_t upper = shownColour(page, ix, layout_.parts * row);
      const std::uint32_t lower = halfBlocks_ ? shownColour(page, ix, 2 * row + 1) : upper;
      cells[static_cast<std::size_t>(row) * width + x] = upper << 16 | lower;
    }
  return cells;
}

void CellPicture::moveTo(int column, int row, std::string& out) {
  if (row == cursorRow_ && column == cursorColumn_) return;
  if (row == cursorRow_ && column > cursorColumn_ && cursorColumn_ >= 0) {
    const int steps = column - cursorColumn_;
    out += "\x1b[";
    if (steps > 1) out += std::to_string(steps);
    out += 'C';
  } else {
    out += "\x1b[";
    out += std::to_string(row + 1);
    out += ';';
    out += std::to_string(column + 1);
    out += 'H';
  }
  cursorColumn_ = column;
  cursorRow_ = row;
}

std::size_t CellPicture::colourCost(int foreground, int background) const {
  const bool fg = foreground != kUnknownColour && foreground != foreground_;
  const bool bg = background != kUnknownColour && background != background_;
  if (!fg && !bg) return 0;
  std::size_t cost = 3;  // ESC [ ... m
  if (fg) cost += codes_.foreground[static_cast<std::size_t>(foreground)].size();
  if (bg) cost += codes_.background[static_cast<std::size_t>(background)].size();
  return cost + (fg && bg ? 1 : 0);
}

void CellPicture::setColours(int foreground, int background, std::string& out) {
  const bool fg = foreground != kUnknownColour && foreground != foreground_;
  const bool bg = background != kUnknownColour && background != background_;
  if (!fg && !bg) return;
  out += "\x1b[";
  if (fg) out += codes_.foreground[static_cast<std::size_t>(foreground)];
  if (fg && bg) out += ';';
  if (bg) out += codes_.background[static_cast<std::size_t>(background)];
  out += 'm';
  if (fg) foreground_ = foreground;
  if (bg) background_ = background;
}

void CellPicture::putCell(int upper, int lower, std::string& out) {
  // Each cell can be sent in two ways; the one that needs fewer colour
  // changes wins, which mostly means none at all on a black picture.
  struct Way {
    int foreground, background;
    std::string_view glyph;
  };
  const Way ways[2] = {
      upper == lower ? Way{kUnknownColour, lower, " "} : Way{upper, lower, kUpperHalfBlock},
      upper == lower ? Way{upper, kUnknownColour, kFullBlock} : Way{lower, upper, kLowerHalfBlock},
  };
  const auto cost = [&](const Way& way) { return colourCost(way.foreground, way.background) + way.glyph.size(); };
  const Way& way = halfBlocks_ && cost(ways[1]) < cost(ways[0]) ? ways[1] : ways[0];
  setColours(way.foreground, way.background, out);
  out += way.glyph;
  // After the last column the cursor waits to wrap: its place is unknown.
  if (++cursorColumn_ >= layout_.columns) cursorColumn_ = cursorRow_ = -1;
}

void CellPicture::render(const Page& page, std::string& out) {
  if (clearPending_) {
    background_ = codes_.shownAs[0];
    out += "\x1b[0;" + codes_.background[static_cast<std::size_t>(background_)] + "m\x1b[2J";
    foreground_ = kUnknownColour;
    cursorColumn_ = cursorRow_ = -1;
    clearPending_ = false;
  }
  const int cellRows = layout_.cellRows();
  const auto width = static_cast<std::size_t>(layout_.width);
  const auto black = static_cast<std::uint32_t>(codes_.shownAs[0]);
  // The cells that change, ordered by the colours they need and then row by
  // row: each colour change is made once for all the cells that need it,
  // where going across the picture would change colours at almost every
  // changed cell of a picture with many shades.
  const std::vector<std::uint32_t>& wanted = shadedCells(page);
  order_.clear();
  for (int row = 0; row < cellRows; ++row) {
    for (std::size_t x = 0; x < width; ++x) {
      const std::size_t index = static_cast<std::size_t>(row) * width + x;
      if (drawn_[index] == wanted[index]) continue;
      const std::uint32_t upper = wanted[index] >> 16, lower = wanted[index] & 0xFFFF;
      // As putCell() mostly sends it: a cell of one colour as a full block in
      // that colour (0: either background), a cell half black in the other
      // colour on black, one of two other colours in the higher on the lower.
      std::uint64_t foreground = std::max(upper, lower) + 1, background = std::min(upper, lower) + 1;
      if (upper == lower) background = 0;
      if (upper != lower && (upper == black || lower == black)) background = black + 1;
      order_.push_back((foreground << 16 | background) << 32 | index);
    }
  }
  std::sort(order_.begin(), order_.end());
  for (std::size_t i = 0; i < order_.size(); ++i) {
    const auto index = static_cast<std::size_t>(order_[i] & 0xFFFFFFFF);
    const int column = layout_.left + static_cast<int>(index % width),
              row = layout_.top + static_cast<int>(index / width);
    // A short gap of unchanged blank cells is cheaper to write again than
    // to jump over.
    if (row == cursorRow_ && column > cursorColumn_ && column - cursorColumn_ <= 3 && background_ != kUnknownColour) {
      const auto blank = static_cast<std::uint32_t>(background_) << 16 | static_cast<std::uint32_t>(background_);
      const std::size_t gapStart = index - static_cast<std::size_t>(column - cursorColumn_);
      bool blanks = true;
      for (std::size_t g = gapStart; g < index; ++g) blanks = blanks && drawn_[g] == blank && wanted[g] == blank;
      if (blanks) {
        out.append(index - gapStart, ' ');
        cursorColumn_ = column;
      }
    }
    moveTo(column, row, out);
    putCell(static_cast<int>(wanted[index] >> 16), static_cast<int>(wanted[index] & 0xFFFF), out);
    drawn_[index] = wanted[index];
  }
}

}  // namespace lattice
