#include "frontends/terminal/cell_picture.hpp"

#include <algorithm>
#include <array>

namespace lattice {

namespace {

// The braille bit of the dot dx across, dy down in its cell.
constexpr std::array<std::array<std::uint8_t, 2>, 4> kDotBits = {
    {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}}};

// U+2800 + dots in UTF-8.
void appendBraille(std::uint8_t dots, std::string& out) {
  out += '\xE2';
  out += static_cast<char>(0xA0 | dots >> 6);
  out += static_cast<char>(0x80 | (dots & 0x3F));
}

}  // namespace

CellPicture::CellPicture(ColourDepth depth, const std::array<Rgb, 16>& terminal, bool braille)
    : codes_(colourCodes(depth, terminal)), braille_(braille) {
  for (std::size_t attribute = 0; attribute < 16; ++attribute)
    attributeColours_[attribute] = codes_.shownAs[cellColourOf(kStandardPalette[attribute])];
}

void CellPicture::resize(int columns, int rows, int cellWidth, int cellHeight) {
  layout_ = layoutPicture(columns, rows,
                          braille_ ? CellShape{cellWidth, cellHeight, 4, 2} : CellShape{cellWidth, cellHeight, 1, 1});
  bins_.resize(layout_.partColumns(), layout_.height);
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

CellPicture::Cell CellPicture::shownCell(const Page& page, int column, int row) const {
  AttributeCounts counts{};
  if (!braille_) {
    const bool lit = partLit(bins_.count(page, column, row, counts), PartKind::Space);
    return Cell{attributeColours_[static_cast<std::size_t>(lit ? mostLitAttribute(counts) : 0)], 0};
  }
  // A dot is lit by any lit pixel: the cell's counts are of its lit dots' pixels.
  std::uint8_t dots = 0;
  for (int dy = 0; dy < 4; ++dy) {
    const int y = layout_.parts * row + dy;
    if (y >= layout_.height) break;  // below the picture's last row of dots: black
    for (int dx = 0; dx < 2; ++dx) {
      if (partLit(bins_.count(page, layout_.across * column + dx, y, counts), PartKind::Dot))
        dots |= kDotBits[static_cast<std::size_t>(dy)][static_cast<std::size_t>(dx)];
    }
  }
  return Cell{attributeColours_[static_cast<std::size_t>(mostLitAttribute(counts))], dots};
}

const std::vector<std::uint32_t>& CellPicture::shadedCells(const Page& page) {
  if (const std::vector<std::uint32_t>* kept = shaded_.find(page)) return *kept;
  std::vector<std::uint32_t>& cells = shaded_.store(page);
  const auto width = static_cast<std::size_t>(layout_.width);
  cells.resize(width * static_cast<std::size_t>(layout_.cellRows()));
  for (int row = 0; row < layout_.cellRows(); ++row)
    for (std::size_t x = 0; x < width; ++x)
      cells[static_cast<std::size_t>(row) * width + x] = packed(shownCell(page, static_cast<int>(x), row));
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

void CellPicture::putCell(Cell cell, std::string& out) {
  // A space needs only its background; dots their colour on black.
  if (cell.dots == 0) {
    setColours(kUnknownColour, cell.colour, out);
    out += ' ';
  } else {
    setColours(cell.colour, black(), out);
    appendBraille(cell.dots, out);
  }
  // After the last column the cursor waits to wrap: its place is unknown.
  if (++cursorColumn_ >= layout_.columns) cursorColumn_ = cursorRow_ = -1;
}

void CellPicture::render(const Page& page, std::string& out) {
  if (clearPending_) {
    background_ = black();
    out += "\x1b[0;" + codes_.background[static_cast<std::size_t>(background_)] + "m\x1b[2J";
    foreground_ = kUnknownColour;
    cursorColumn_ = cursorRow_ = -1;
    clearPending_ = false;
  }
  const int cellRows = layout_.cellRows();
  const auto width = static_cast<std::size_t>(layout_.width);
  // The cells that change, ordered by the colours they need and then row by
  // row: each colour change is made once for all the cells that need it,
  // where going across the picture would change colours at almost every
  // changed cell.
  const std::vector<std::uint32_t>& wanted = shadedCells(page);
  order_.clear();
  for (int row = 0; row < cellRows; ++row) {
    for (std::size_t x = 0; x < width; ++x) {
      const std::size_t index = static_cast<std::size_t>(row) * width + x;
      if (drawn_[index] == wanted[index]) continue;
      // As putCell() sends it: a space in its background (0: any
      // foreground), dots in their colour on black.
      const Cell cell = unpacked(wanted[index]);
      const std::uint64_t foreground = cell.dots == 0 ? 0 : cell.colour + 1u;
      const std::uint64_t background = (cell.dots == 0 ? cell.colour : black()) + 1u;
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
      const std::uint32_t blank = packed(Cell{static_cast<std::uint16_t>(background_), 0});
      const std::size_t gapStart = index - static_cast<std::size_t>(column - cursorColumn_);
      bool blanks = true;
      for (std::size_t g = gapStart; g < index; ++g) blanks = blanks && drawn_[g] == blank && wanted[g] == blank;
      if (blanks) {
        out.append(index - gapStart, ' ');
        cursorColumn_ = column;
      }
    }
    moveTo(column, row, out);
    putCell(unpacked(wanted[index]), out);
    drawn_[index] = wanted[index];
  }
}

}  // namespace lattice
