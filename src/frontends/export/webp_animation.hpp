#pragma once
// A looping animated WebP, lossless, through libwebp's animation encoder,
// which keeps the frames compressed in memory and writes the file when it
// is finished. Delays are whole milliseconds: each frame ends at the
// millisecond nearest to its moment, the rounding carried on from frame to
// frame, and lasts more than 10 ms (browsers show shorter frames for 100).

#include <cstdio>
#include <memory>

#include "frontends/export/frame_encoder.hpp"

namespace lattice {

class WebpAnimation final : public FrameEncoder {
 public:
  WebpAnimation(std::FILE* out, int scale, const std::array<Rgb, 16>& palette);
  ~WebpAnimation() override;
  WebpAnimation(const WebpAnimation&) = delete;
  WebpAnimation& operator=(const WebpAnimation&) = delete;

  bool add(const Page& page, Ticks end) override;
  // Assembles the file and writes it.
  bool finish() override;

 private:
  struct Encoder;

  std::unique_ptr<Encoder> encoder_;
  std::FILE* out_;
  int scale_;
  std::array<std::uint32_t, 16> argb_{};
  DelayRounding delays_;
};

}  // namespace lattice
