/*
 * Keeps one scaled picture per page and finds the frame page whose pixels equal page 0. The scaler
 * made by fit serves them all, so fit must run before inStep.
 */
#include "frontends/common/picture/page_pictures.hpp"

namespace lattice {

bool PagePictures::fit(const PicturePlacement& placement) {
  if (scaler_ && placement == placement_) return false;
  placement_ = placement;
  // The pictures were sized for the old scaler, which is replaced in place below.
  for (auto& picture : pictures_) picture.reset();
  final_ = {};
  scaler_.emplace(placement);
  return true;
}

int PagePictures::sourceOf(const DisplaySurface& display) {
  const Page& shown = display.page(kDisplayPage);
  for (int i = 0; i < kFramePageCount; ++i) {
    const int number = (lastSource_ + i) % kFramePageCount + kFirstFramePage;
    if (display.page(number) == shown) return lastSource_ = number;
  }
  return lastSource_ = kDisplayPage;
}

const ScaledPage& PagePictures::inStep(int number, const DisplaySurface& display, bool framesFrozen,
                                       std::vector<PixelRect>* changed) {
  const auto index = static_cast<std::size_t>(number);
  auto& picture = pictures_[index];
  if (!picture) picture.emplace(*scaler_, storage_);
  if (final_[index]) return *picture;
  scaler_->usePalette(display.palette());
  picture->update(display.page(number), changed);
  // Set after the update, so a frozen frame page is still scaled once; from then on neither page
  // nor palette changes reach it until fit clears the flag.
  final_[index] = framesFrozen && number != kDisplayPage;
  return *picture;
}

}  // namespace lattice
