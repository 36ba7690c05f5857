// The entry of the video part, the one symbol that video.so exports.

#include "frontends/export/video_part.hpp"

#include "frontends/common/process/program_version.hpp"
#include "frontends/export/mp4_video.hpp"

namespace lattice {

namespace {

std::unique_ptr<FrameEncoder> makeMp4Video(std::FILE* out, int scale, const std::array<Rgb, 16>& palette,
                                           Ticks frameTicks) {
  return std::make_unique<Mp4Video>(out, scale, palette, frameTicks);
}

}  // namespace

}  // namespace lattice

extern "C" [[gnu::visibility("default")]] const lattice::VideoPart lattice_part_entry{{lattice::kProgramVersion},
                                                                                      &lattice::makeMp4Video};
