#include "frontends/window/scaled_page.hpp"

#include <algorithm>
#include <cstring>

namespace lattice {

namespace {

// 4 x 4 picture pixels: from one frame page to the next, about a tenth of
// the pixels change, spread over the whole picture; tiles of this size cover
// them with about half the picture's area in some 800 rectangles.
constexpr int kTile = 4;
constexpr int kTileColumns = kScreenWidth / kTile;

bool tileDiffers(const Page& before, const Page& after, int row, int tileColumn) {
  const std::size_t at = static_cast<std::size_t>(row * kScreenWidth + tileColumn * kTile);
  return std::memcmp(before.data() + at, after.data() + at, kTile) != 0;
}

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
    for (std::size_t i = 0; i < rows.size(); ++i) scaler.expandRow(page, rows[i], 0, scaler.width(), &pixels_[i * width_]);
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

void changedAreas(const Page& before, const Page& after, const SharpScaler& scaler, std::vector<PixelRect>& areas) {
  if (scaler.width() <= 0 || scaler.height() <= 0) return;
  for (int tileRow = 0; tileRow * kTile < kScreenHeight; ++tileRow) {
    const int top = tileRow * kTile;
    const int bottom = std::min(top + kTile, kScreenHeight);
    const std::size_t rowsAt = static_cast<std::size_t>(top * kScreenWidth);
    const std::size_t rowsBytes = static_cast<std::size_t>((bottom - top) * kScreenWidth);
    if (std::memcmp(before.data() + rowsAt, after.data() + rowsAt, rowsBytes) == 0) continue;
    bool dirty[kTileColumns] = {};
    for (int r = top; r < bottom; ++r)
      for (int t = 0; t < kTileColumns; ++t) dirty[t] = dirty[t] || tileDiffers(before, after, r, t);
    for (int t = 0; t < kTileColumns;) {
      if (!dirty[t]) {
        ++t;
        continue;
      }
      const int begin = t;
      while (t < kTileColumns && dirty[t]) ++t;
      const PixelRect area = outputArea(scaler, begin * kTile, t * kTile, top, bottom);
      if (!area.empty()) areas.push_back(area);
    }
  }
}

}  // namespace lattice
