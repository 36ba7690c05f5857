/*
 * Tracks which output areas change when a page is replaced, and delivers their scaled pixels.
 * update compares the new page with the stored one; copyArea then reads rows kept at output width,
 * or scales from the stored page. An empty kept_ is what tells the two modes apart. The scaler is
 * held by pointer and must outlive the picture.
 */
#include "frontends/common/picture/scaled_page.hpp"

#include <algorithm>
#include <cstring>

namespace lattice {

namespace {

// Enough for the smallest tile allowed, 320 / 4 = 80 across; larger tiles use fewer.
constexpr int kMostTileColumns = kScreenWidth / kFineTiles;

PixelRect outputArea(const SharpScaler& scaler, int column, int endColumn, int row, int endRow) {
  const auto [left, right] = scaler.columnsDrawingOn(column, endColumn);
  const auto [top, bottom] = scaler.rowsDrawingOn(row, endRow);
  return {left, top, right - left, bottom - top};
}

}  // namespace

ScaledPage::ScaledPage(const SharpScaler& scaler, Storage storage)
    : scaler_(&scaler),
      width_(static_cast<std::size_t>(scaler.width())),
      kept_(storage == Storage::Kept ? scaler.distinctRows().size() * width_ : 0) {}

void ScaledPage::update(const Page& page, std::vector<PixelRect>* changed) {
  const SharpScaler& scaler = *scaler_;
  changed_.clear();
  if (!ready_ || palette_ != scaler.palette())
    changed_.push_back({0, 0, scaler.width(), scaler.height()});
  else
    changedAreas(page_, page, scaler, changed_);
  // The comparison above needs the old page, so it is overwritten only now.
  page_ = page;
  palette_ = scaler.palette();
  ready_ = true;
  if (!kept_.empty()) {
    // Each distinct row an area crosses is scaled again over its width.
    const auto& rows = scaler.distinctRows();
    for (const PixelRect& area : changed_)
      for (int y = area.y; y < area.y + area.height; ++y) {
        const int distinct = scaler.distinctRowOf(y);
        // Repeats below the area's first row are skipped: at six output rows per picture row, each
        // is scaled once, not six times. The first row is not skipped, since its run may begin
        // above the area.
        if (y > area.y && distinct == scaler.distinctRowOf(y - 1)) continue;
        scaler.expandRow(page_, rows[static_cast<std::size_t>(distinct)], area.x, area.x + area.width,
                         &kept_[static_cast<std::size_t>(distinct) * width_ + static_cast<std::size_t>(area.x)]);
      }
  }
  if (changed) changed->insert(changed->end(), changed_.begin(), changed_.end());
}

// The pitch counts pixels, not bytes, and the area must lie within the picture.
void ScaledPage::copyArea(const PixelRect& area, std::uint32_t* out, int pitch) const {
  const SharpScaler& scaler = *scaler_;
  const std::size_t bytes = static_cast<std::size_t>(area.width) * sizeof(std::uint32_t);
  for (int y = 0; y < area.height; ++y) {
    std::uint32_t* row = out + static_cast<std::ptrdiff_t>(y) * pitch;
    const int distinct = scaler.distinctRowOf(area.y + y);
    if (!kept_.empty()) {
      std::memcpy(row, &kept_[static_cast<std::size_t>(distinct) * width_ + static_cast<std::size_t>(area.x)], bytes);
    } else if (y > 0 && distinct == scaler.distinctRowOf(area.y + y - 1)) {
      // An output row is mostly the same row as the one above it.
      std::memcpy(row, row - pitch, bytes);
    } else {
      scaler.expandRow(page_, scaler.distinctRows()[static_cast<std::size_t>(distinct)], area.x, area.x + area.width,
                       row);
    }
  }
}

void changedAreas(const Page& before, const Page& after, const SharpScaler& scaler, std::vector<PixelRect>& areas,
                  int tile) {
  if (scaler.width() <= 0 || scaler.height() <= 0) return;
  const int tileColumns = kScreenWidth / tile;
  for (int tileRow = 0; tileRow * tile < kScreenHeight; ++tileRow) {
    const int top = tileRow * tile;
    // With tiles of 16 the last of 13 tile rows covers only picture rows 192 to 199.
    const int bottom = std::min(top + tile, kScreenHeight);
    const std::size_t rowsAt = static_cast<std::size_t>(top * kScreenWidth);
    const std::size_t rowsBytes = static_cast<std::size_t>((bottom - top) * kScreenWidth);
    // Pages are stored row after row, so one comparison rules out an unchanged strip.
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
      // Dirty tiles 3 and 4 of size 4 give picture columns 12 to 20, the end excluded.
      const PixelRect area = outputArea(scaler, begin * tile, t * tile, top, bottom);
      // An output smaller than the picture may draw none of these pixels.
      if (!area.empty()) areas.push_back(area);
    }
  }
}

}  // namespace lattice
