#pragma once
// The video part (video.so, in the package lattice-cartoon-video): the MP4
// encoder with FFmpeg, which only an .mp4 export loads (optional_part.hpp).

#include <array>
#include <cstdio>
#include <memory>

#include "frontends/common/process/optional_part.hpp"
#include "frontends/export/frame_encoder.hpp"

namespace lattice {

inline constexpr char kVideoPartName[] = "video";
inline constexpr char kVideoPackage[] = "lattice-cartoon-video";

struct VideoPart {
  PartHeader header;
  // An Mp4Video (mp4_video.hpp) writing to `out`.
  std::unique_ptr<FrameEncoder> (*makeMp4Video)(std::FILE* out, int scale, const std::array<Rgb, 16>& palette,
                                                Ticks frameTicks);
};

}  // namespace lattice
