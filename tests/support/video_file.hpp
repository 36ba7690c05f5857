#pragma once
// Reading an exported video back with FFmpeg's own libraries: the stream as
// libavformat describes it, and every frame decoded by libavcodec and turned
// into RGB by libswscale with the colour matrix and range the stream is
// tagged with.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/image_files.hpp"

namespace lattice::testing {

struct Fraction {
  std::int64_t num = 0;
  std::int64_t den = 1;
  friend bool operator==(const Fraction& a, const Fraction& b) { return a.num * b.den == b.num * a.den; }
};

struct VideoFile {
  std::string container;    // libavformat's names for it, e.g. "mov,mp4,m4a,3gp,3g2,mj2"
  std::string codec;        // e.g. "h264"
  std::string pixelFormat;  // e.g. "yuv420p"
  int width = 0;
  int height = 0;
  Fraction sampleAspectRatio;
  Fraction frameRate;                // the stream's average rate, frames a second
  Fraction duration;                 // the stream's, in seconds
  std::vector<Fraction> frameTimes;  // when each decoded frame is shown, in seconds
};

// The types of the boxes at the top of an MP4 file, in order ("ftyp",
// "moov", "mdat", ...); empty unless they fill the file exactly.
std::vector<std::string> topLevelBoxes(const std::string& path);

// Calls `onFrame` with each decoded frame in order; empty when the file
// cannot be read.
std::optional<VideoFile> readVideo(const std::string& path, const std::function<void(const Picture&)>& onFrame);

}  // namespace lattice::testing
