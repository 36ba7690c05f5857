#pragma once
// Pages shown one after another on a timeline, handed to an encoder as they
// come: each page stays on screen until the next page that differs from it,
// so a run of equal pages becomes one frame that lasts as long as the run.
// Only the page on screen is held, however long the animation.

#include <memory>

#include "frontends/export/frame_encoder.hpp"

namespace lattice {

class Animation {
 public:
  explicit Animation(FrameEncoder& encoder) : encoder_(encoder) {}

  // `page` is on screen from `start` on; the animation begins with the first
  // page shown. False once writing failed.
  bool show(const Page& page, Ticks start);
  // The last page stays until `end`; then the encoder finishes the file.
  bool finish(Ticks end);

 private:
  FrameEncoder& encoder_;
  std::unique_ptr<Page> pending_;
  Ticks origin_ = 0;
};

}  // namespace lattice
