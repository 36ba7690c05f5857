#include "frontends/window/window_title.hpp"

#include <algorithm>
#include <charconv>

#include "scene/scene.hpp"

namespace lattice {

std::string buildUpTitle(std::uint64_t commitsDone) {
  const std::uint64_t percent = std::min<std::uint64_t>(commitsDone, kSceneCommits) * 100 / kSceneCommits;
  return "lattice - drawing " + std::to_string(percent) + "%";
}

std::string playbackTitle(Single frameDelay) {
  // The shortest text that reads back as the same Single: 23, 11.5, 1.4375.
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, frameDelay.value());
  return "lattice - frameDelay " + std::string(text, result.ptr);
}

}  // namespace lattice
