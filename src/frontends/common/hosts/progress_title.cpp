/*
 * Turns a count of commits into a percentage, and that into the title text.
 */
#include "frontends/common/hosts/progress_title.hpp"

#include <algorithm>

#include "scene/scene.hpp"

namespace lattice {

// Capping first keeps extra commits at 100.
int buildUpPercent(std::uint64_t commitsDone) {
  return static_cast<int>(std::min<std::uint64_t>(commitsDone, kSceneCommits) * 100 / kSceneCommits);
}

std::string buildUpTitle(std::uint64_t commitsDone) {
  return "lattice - drawing " + std::to_string(buildUpPercent(commitsDone)) + "%";
}

}  // namespace lattice
