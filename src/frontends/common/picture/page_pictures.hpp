#pragma once
// The pictures the window shows, at their size in the window: page 0 shows
// one of the frame pages at every step commit and playback frame, so each
// frame page keeps a scaled picture of its own, in step with the page at
// the cost of the few pixels a drawing step adds to it; page 0 has one too,
// for the moments it shows no frame page.

#include <array>
#include <optional>
#include <vector>

#include "app/program.hpp"
#include "frontends/common/picture/picture_placement.hpp"
#include "frontends/common/picture/scaled_page.hpp"
#include "frontends/common/picture/sharp_scaler.hpp"
#include "platform/display_surface.hpp"

namespace lattice {

class PagePictures {
 public:
  explicit PagePictures(ScaledPage::Storage storage = ScaledPage::Storage::FromPage) : storage_(storage) {}

  // Lays the pictures out for a placement; returns true when it differs from
  // the last one, and every picture starts again.
  bool fit(const PicturePlacement& placement);

  // The page whose picture shows page 0: the frame page it is a copy of
  // (the one after the last shown is tried first), or 0 itself.
  int sourceOf(const DisplaySurface& display);

  // The picture of page `number` (0 or a frame page) in step with the page and the
  // display's palette; `changed`, when given, receives the areas that may
  // differ from its last picture. In playback (`framesFrozen`) a frame page
  // is scaled once more and then left as it is.
  const ScaledPage& inStep(int number, const DisplaySurface& display, bool framesFrozen,
                           std::vector<PixelRect>* changed = nullptr);

  const PicturePlacement& placement() const { return placement_; }
  // Valid after the first fit.
  const SharpScaler& scaler() const { return *scaler_; }

 private:
  ScaledPage::Storage storage_;
  PicturePlacement placement_;
  std::optional<SharpScaler> scaler_;
  std::array<std::optional<ScaledPage>, kLastFramePage + 1> pictures_;
  std::array<bool, kLastFramePage + 1> final_{};
  int lastSource_ = 0;
};

}  // namespace lattice
