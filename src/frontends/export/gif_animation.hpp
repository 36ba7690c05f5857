#pragma once
// A looping animated GIF written frame by frame. Each frame after the first
// covers only the rectangle in which it differs from the one before, drawn
// over it, so only the frame written last is held.
//
// GIF delays are whole hundredths of a second: each frame ends at the
// hundredth nearest to its moment, the rounding carried on from frame to
// frame, and lasts at least two (browsers slow down shorter delays).

#include <cstdio>
#include <memory>

#include "frontends/export/frame_encoder.hpp"

namespace lattice {

class GifAnimation final : public FrameEncoder {
 public:
  // Starts the file: the screen of scaledSize(scale), the 16-colour palette
  // as the global colour table, and the loop extension (loop for ever).
  GifAnimation(std::FILE* out, int scale, const std::array<Rgb, 16>& palette);
  ~GifAnimation() override;
  GifAnimation(const GifAnimation&) = delete;
  GifAnimation& operator=(const GifAnimation&) = delete;

  bool add(const Page& page, Ticks end) override;
  // Writes the trailer.
  bool finish() override;

 private:
  struct Output;
  bool check(int gifResult);

  std::unique_ptr<Output> output_;
  int scale_;
  std::unique_ptr<Page> written_;  // the frame before, once there is one
  DelayRounding delays_;
};

}  // namespace lattice
