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

ScaledPage::ScaledPage(const SharpScaler& scaler)
    : scaler_(&scaler),
      width_(static_cast<std::size_t>(scaler.width())),
      pixels_(scaler.distinctRows().size() * width_) {}

void ScaledPage::update(const Page& page, std::vector<PixelRect>* changed) {
  const SharpScaler& scaler = *scaler_;
  const auto& rows = scaler.distinctRows();
  if (!ready_ || palette_ != scaler.palette()) {
    for (std::size_t i = 0; i < rows.size(); ++i)
      scaler.expandRow(page, rows[i], 0, scaler.width(), &pixels_[i * width_]);
    if (changed) changed->push_back({0, 0, scaler.width(), scaler.height()});
  } else {
    if (changed) changedAreas(page_, page, scaler, *changed);
    // Each run of changed pixels along a picture row is scaled again on
    // every distinct row that draws on that row.
    for (int r = 0; r < kScreenHeight; ++r) {
      const std::uint8_t* now = page.data() + r * kScreenWidth;
      const std::uint8_t* was = page_.data() + r * kScreenWidth;
      if (std::memcmp(now, was, kScreenWidth) == 0) continue;
      for (int c = 0; c < kScreenWidth;) {
        if (now[c] == was[c]) {
          ++c;
          continue;
        }
        const int begin = c;
        while (c < kScreenWidth && now[c] != was[c]) ++c;
        const auto [left, right] = scaler.columnsDrawingOn(begin, c);
        for (const int index : scaler.rowsUsing(r))
          scaler.expandRow(page, rows[static_cast<std::size_t>(index)], left, right,
                           &pixels_[static_cast<std::size_t>(index) * width_]);
      }
    }
  }
  page_ = page;
  palette_ = scaler.palette();
  ready_ = true;
}

void ScaledPage::copyArea(const PixelRect& area, std::uint32_t* out, int pitch) const {
  for (int y = 0; y < area.height; ++y)
    std::memcpy(out + static_cast<std::ptrdiff_t>(y) * pitch, row(area.y + y) + area.x,
                static_cast<std::size_t>(area.width) * sizeof(std::uint32_t));
}

void changedAreas(const Page& before, const Page& after, const SharpScaler& scaler, std::vector<PixelRect>& areas,
                  int tile) {
  if (scaler.width() <= 0 || scaler.height() <= 0) return;
  const int tileColumns = kScreenWidth / tile;
  for (int tileRow = 0; tileRow * tile < kScreenHeight; ++tileRow) {
    const int top = tileRow * tile;
    const int bottom = std::min(top + tile, kScreenHeight);
    const std::size_t rowsAt = static_cast<std::size_t>(top * kScreenWidth);
    const std::size_t rowsBytes = static_cast<std::size_t>((bottom - top) * kScreenWidth);
    if (std::memcmp(before.data() + rowsAt, after.data() + rowsAt, rowsBytes) == 0) continue;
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
      const PixelRect area = outputArea(scaler, begin * tile, t * tile, top, bottom);
      if (!area.empty()) areas.push_back(area);
    }
  }
}

}  // namespace lattice
