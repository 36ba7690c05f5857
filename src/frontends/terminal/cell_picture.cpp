#include "frontends/terminal/cell_picture.hpp"

#include <algorithm>
#include <array>

namespace lattice {

namespace {

constexpr std::string_view kUpperHalfBlock = "\xE2\x96\x80";  // U+2580
constexpr std::string_view kLowerHalfBlock = "\xE2\x96\x84";  // U+2584
constexpr std::string_view kFullBlock = "\xE2\x96\x88";       // U+2588

// Where each of n equal parts of `pixels` starts; the last entry is `pixels`.
std::vector<int> partStarts(int parts, int pixels) {
  std::vector<int> starts(static_cast<std::size_t>(parts) + 1, 0);
  if (parts == 0) return starts;
  for (int i = 0; i <= parts; ++i) starts[static_cast<std::size_t>(i)] = static_cast<int>(static_cast<long>(i) * pixels / parts);
  return starts;
}

// The end of part i: one pixel at least, when the picture is scaled up.
int partEnd(const std::vector<int>& starts, std::size_t i) { return std::max(starts[i] + 1, starts[i + 1]); }

}  // namespace

CellPicture::CellPicture(ColourDepth depth, const std::array<Rgb, 16>& palette)
    : codes_(colourCodes(depth, palette)) {}

void CellPicture::resize(int columns, int rows) {
  layout_ = layoutPicture(columns, rows);
  columnBounds_ = partStarts(layout_.width, kScreenWidth);
  rowBounds_ = partStarts(layout_.height, kScreenHeight);
  rowCells_.assign(static_cast<std::size_t>(layout_.width), 0);
  drawn_.assign(static_cast<std::size_t>(layout_.width) * static_cast<std::size_t>(layout_.cellRows()), kUnknownCell);
  clearPending_ = true;
}

std::uint8_t CellPicture::sample(const Page& page, int x, int y) const {
  if (y >= layout_.height) return 0;  // below an odd last half row
  const auto xs = static_cast<std::size_t>(x), ys = static_cast<std::size_t>(y);
  const int rowEnd = partEnd(rowBounds_, ys), columnEnd = partEnd(columnBounds_, xs);
  // Scaled up, a half cell covers one pixel: its colour is the answer. This
  // is every half cell of a large picture, many thousand of them a frame.
  if (rowEnd - rowBounds_[ys] == 1 && columnEnd - columnBounds_[xs] == 1)
    return page[static_cast<std::size_t>(rowBounds_[ys]) * kScreenWidth + static_cast<std::size_t>(columnBounds_[xs])] &
           15;
  std::array<int, 16> counts{};
  for (int row = rowBounds_[ys]; row < rowEnd; ++row) {
    const std::uint8_t* line = page.data() + static_cast<std::size_t>(row) * kScreenWidth;
    for (int column = columnBounds_[xs]; column < columnEnd; ++column) ++counts[line[column] & 15];
  }
  std::uint8_t best = 0;
  for (std::uint8_t attribute = 1; attribute < 16; ++attribute) {
    if (counts[attribute] > 0 && (best == 0 || counts[attribute] >= counts[best])) best = attribute;
  }
  return best;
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

void CellPicture::putCell(std::uint8_t upper, std::uint8_t lower, std::string& out) {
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
  const Way& way = cost(ways[1]) < cost(ways[0]) ? ways[1] : ways[0];
  setColours(way.foreground, way.background, out);
  out += way.glyph;
  // After the last column the cursor waits to wrap: its place is unknown.
  if (++cursorColumn_ >= layout_.columns) cursorColumn_ = cursorRow_ = -1;
}

void CellPicture::render(const Page& page, std::string& out) {
  if (clearPending_) {
    out += "\x1b[0m\x1b[2J";
    foreground_ = background_ = kUnknownColour;
    cursorColumn_ = cursorRow_ = -1;
    clearPending_ = false;
  }
  const int cellRows = layout_.cellRows();
  const auto width = static_cast<std::size_t>(layout_.width);
  for (int row = 0; row < cellRows; ++row) {
    std::uint16_t* drawnRow = drawn_.data() + static_cast<std::size_t>(row) * width;
    // The row as it should look now.
    for (std::size_t x = 0; x < width; ++x) {
      const int ix = static_cast<int>(x);
      rowCells_[x] = static_cast<std::uint16_t>(sample(page, ix, 2 * row) << 8 | sample(page, ix, 2 * row + 1));
    }
    std::size_t x = 0;
    while (x < width) {
      if (drawnRow[x] == rowCells_[x]) {
        ++x;
        continue;
      }
      moveTo(layout_.left + static_cast<int>(x), layout_.top + row, out);
      putCell(static_cast<std::uint8_t>(rowCells_[x] >> 8), static_cast<std::uint8_t>(rowCells_[x] & 0xFF), out);
      drawnRow[x] = rowCells_[x];
      ++x;
      // A short gap of unchanged blank cells is cheaper to write again than
      // to jump over.
      if (background_ == kUnknownColour) continue;
      const auto blank = static_cast<std::uint16_t>(background_ << 8 | background_);
      std::size_t gap = 0;
      while (x + gap < width && gap < 3 && drawnRow[x + gap] == rowCells_[x + gap] && rowCells_[x + gap] == blank)
        ++gap;
      if (gap > 0 && x + gap < width && drawnRow[x + gap] != rowCells_[x + gap]) {
        out.append(gap, ' ');
        cursorColumn_ += static_cast<int>(gap);
        x += gap;
      }
    }
  }
}

}  // namespace lattice
