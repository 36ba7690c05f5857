/*
 * Finds the areas that differ between the page last shown and the next. areasTo() compares with
 * what shown() recorded and leaves it alone, so shown() must follow each picture put out.
 */
#include "frontends/common/picture/shown_picture.hpp"

namespace lattice {

void ShownPicture::forget() { source_ = -1; }

void ShownPicture::relayout() {
  forget();
  pairKnown_ = {};
}

const std::vector<PixelRect>& ShownPicture::areasTo(int source, const Page& page, bool framesFrozen,
                                                    const SharpScaler& scaler) {
  // Only pages that no longer change make a lasting pair.
  const bool lasting = framesFrozen && frozen_ && source != kDisplayPage && source_ > 0;
  if (!lasting) {
    // This list is reused: the reference returned holds its areas only until the next such call.
    areas_.clear();
    if (source != source_ || page != page_) changedAreas(page_, page, scaler, areas_, kShownTiles);
    return areas_;
  }
  const auto from = static_cast<std::size_t>(source_);
  const auto to = static_cast<std::size_t>(source);
  if (!pairKnown_[from][to]) {
    // relayout() resets only the flags, so areas of the old layout may still be here.
    pairs_[from][to].clear();
    changedAreas(page_, page, scaler, pairs_[from][to], kShownTiles);
    pairKnown_[from][to] = true;
  }
  return pairs_[from][to];
}

void ShownPicture::shown(int source, const Page& page, bool framesFrozen) {
  page_ = page;
  source_ = source;
  frozen_ = framesFrozen;
}

}  // namespace lattice
