/*
 * Runs one frame through a sink: fit, bars, source page, kept copy, areas, finish. Each path ends
 * in finish, even with nothing to show.
 */
#include "frontends/common/picture/picture_driver.hpp"

namespace lattice {

void PictureDriver::present(const DisplaySurface& display, bool framesFrozen, int width, int height,
                            PictureSink& sink) {
  if (pictures_.fit(placePicture(width, height, scaling_))) {
    sink.relaid();
    shown_.relayout();
  }
  const PixelRect& place = pictures_.placement().place;
  const bool whole = !shown_.known();
  if (whole)
    for (const PixelRect& bar : barsAround(place, width, height)) sink.clearBar(bar);
  if (place.empty()) {
    shown_.shown(kDisplayPage, display.page(kDisplayPage), framesFrozen);
    sink.finish();
    return;
  }
  const int source = pictures_.sourceOf(display);
  changed_.clear();
  const ScaledPage& picture = pictures_.inStep(source, display, framesFrozen, sink.keepsPages() ? &changed_ : nullptr);
  // Without a copy to show, shown_ is not told of this frame, so later areas are not measured
  // against a picture that never reached the output.
  if (!sink.keep(source, picture, changed_, place)) {
    sink.finish();
    return;
  }
  if (whole) {
    sink.show(source, picture, {0, 0, place.width, place.height}, place);
  } else {
    // The areas are asked for before shown_ records the new page below.
    for (const PixelRect& area : shown_.areasTo(source, picture.page(), framesFrozen, pictures_.scaler()))
      sink.show(source, picture, area, place);
  }
  shown_.shown(source, picture.page(), framesFrozen);
  sink.finish();
}

}  // namespace lattice
