#pragma once
// The drawing of an export: the program runs headlessly with scripted keys,
// shows every commit to an observer, and stops when playback would begin,
// keeping the pages as they stand then.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "frontends/common/hosts/key_script.hpp"
#include "platform/display_surface.hpp"

namespace lattice {

struct SceneCapture {
  // The eight pages when the drawing ended; null when it was stopped.
  std::unique_ptr<std::array<Page, kPageCount>> pages;
  std::uint64_t commits = 0;
  // The passes of the first playback frame's wait, from frameDelay.
  double framePasses = 0;
};

// Told about every commit, with the visual page after its copy; returning
// false stops the drawing.
using CommitObserver = std::function<bool(const Page& visual, std::uint64_t commit)>;

SceneCapture captureScene(std::vector<ScriptedKey> keys, const CommitObserver& onCommit);

}  // namespace lattice
