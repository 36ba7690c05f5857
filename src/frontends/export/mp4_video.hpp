#pragma once
// An H.264 video in an MP4 file, through FFmpeg's libavformat and libavcodec
// with the libx264 encoder: yuv420p, constant quality (crf 18), a constant
// frame rate. The timeline is sampled once a frame: each video frame shows
// the page on screen at its middle. The frame time is a whole number of
// ticks, so the rate is a fraction that the stream's time base (and the
// MP4's timescale, a multiple of it) holds exactly, e.g. 750/19 frames a
// second for playback at the starting pace.

#include <cstdio>
#include <memory>

#include "frontends/export/frame_encoder.hpp"

namespace lattice {

class Mp4Video final : public FrameEncoder {
 public:
  // Starts the file: a video of scaledSize(scale) (even width and height),
  // one frame every `frameTicks`; at scale 1 the pixels are stored 5:6, so
  // that players show the page at 4:3.
  Mp4Video(std::FILE* out, int scale, const std::array<Rgb, 16>& palette, Ticks frameTicks);
  ~Mp4Video() override;
  Mp4Video(const Mp4Video&) = delete;
  Mp4Video& operator=(const Mp4Video&) = delete;

  bool add(const Page& page, Ticks end) override;
  // Encodes the frames still held by the encoder and writes the index.
  bool finish() override;

  // The frames of a timeline that lasts `ticks`.
  static std::int64_t framesIn(Ticks ticks, Ticks frameTicks);

 private:
  struct Codec;
  bool encode(bool last);
  bool check(int result);

  std::unique_ptr<Codec> codec_;
  Ticks frameTicks_;
  int scale_;
  std::int64_t frames_ = 0;
};

}  // namespace lattice
