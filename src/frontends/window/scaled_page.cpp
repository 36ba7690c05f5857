/*
 * Keeps a copy of a page and its palette, reports which output areas a new page alters, and scales
 * areas on request. An update compares with the stored page before replacing it, and later copies
 * read the new one. The comparison skips unchanged rows of tiles, then joins neighbouring changed
 * tiles and converts each run to output pixels.
 */
#include "frontends/window/scaled_page.hpp"

#include <algorithm>
#include <cstring>

namespace lattice {

namespace {

constexpr int kMostTileColumns = kScreenWidth / kFineTiles;

PixelRect outputArea(const SharpScaler& scaler, int column, int endColumn, int row, int endRow) {
  const auto [left, right] = scaler.columnsDrawingOn(column, endColumn);
  const auto [top, bottom] = scaler.rowsDrawingOn(row, endRow);
  return {left, top, right - left, bottom - top};
}

}  // namespace

void ScaledPage::update(const Page& page, std::vector<PixelRect>* changed) {
  const SharpScaler& scaler = *scaler_;
  if (changed) {
    // A new palette can recolour pixels whose attributes are equal, which comparing pages would
    // miss.
    if (!ready_ || palette_ != scaler.palette())
      changed->push_back({0, 0, scaler.width(), scaler.height()});
    else
      changedAreas(page_, page, scaler, *changed);
  }
  page_ = page;
  palette_ = scaler.palette();
  ready_ = true;
}

void ScaledPage::copyArea(const PixelRect& area, std::uint32_t* out, int pitch) const {
  const SharpScaler& scaler = *scaler_;
  const std::size_t bytes = static_cast<std::size_t>(area.width) * sizeof(std::uint32_t);
  for (int y = 0; y < area.height; ++y) {
    std::uint32_t* row = out + static_cast<std::ptrdiff_t>(y) * pitch;
    // The area's first row is always expanded, since the row above it is not in `out`.
    const int distinct = scaler.distinctRowOf(area.y + y);
    // An output row is mostly the same row as the one above it.
    if (y > 0 && distinct == scaler.distinctRowOf(area.y + y - 1))
      std::memcpy(row, row - pitch, bytes);
    else
      scaler.expandRow(page_, scaler.distinctRows()[static_cast<std::size_t>(distinct)], area.x, area.x + area.width,
                       row);
  }
}

void changedAreas(const Page& before, const Page& after, const SharpScaler& scaler, std::vector<PixelRect>& areas,
                  int tile) {
  if (scaler.width() <= 0 || scaler.height() <= 0) return;
  const int tileColumns = kScreenWidth / tile;
  for (int tileRow = 0; tileRow * tile < kScreenHeight; ++tileRow) {
    const int top = tileRow * tile;
    // The last row of tiles may be cut short: tiles of 16 leave rows 192 to 199.
    const int bottom = std::min(top + tile, kScreenHeight);
    const std::size_t rowsAt = static_cast<std::size_t>(top * kScreenWidth);
    const std::size_t rowsBytes = static_cast<std::size_t>((bottom - top) * kScreenWidth);
    if (std::memcmp(before.data() + rowsAt, after.data() + rowsAt, rowsBytes) == 0) continue;
    // Sized for the finest tile, so a `tile` below kFineTiles would overrun it.
    bool dirty[kMostTileColumns] = {};
    for (int r = top; r < bottom; ++r)
      for (int t = 0; t < tileColumns; ++t) {
        const std::size_t at = static_cast<std::size_t>(r * kScreenWidth + t * tile);
        dirty[t] = dirty[t] || std::memcmp(before.data() + at, after.data() + at, static_cast<std::size_t>(tile)) != 0;
      }
    for (int t = 0; t < tileColumns;) {
      if (!dirty[t]) {
        ++t;
        continue;
      }
      const int begin = t;
      while (t < tileColumns && dirty[t]) ++t;
      // With tiles of 4, changed tiles 3 to 5 give begin 3 and t 6: picture columns 12 up to, but
      // not including, 24.
      const PixelRect area = outputArea(scaler, begin * tile, t * tile, top, bottom);
      if (!area.empty()) areas.push_back(area);
    }
  }
}

}  // namespace lattice
