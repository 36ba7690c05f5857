#include "frontends/window/playback_title.hpp"

#include <charconv>

#include "frontends/common/hosts/progress_title.hpp"

namespace lattice {

std::string playbackTitle(Single frameDelay) {
  // The shortest text that reads back as the same Single: 23, 11.5, 1.4375.
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, frameDelay.value());
  return std::string(kPlaybackTitleStart) + std::string(text, result.ptr);
}

}  // namespace lattice
