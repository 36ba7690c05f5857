#pragma once
// The finished scene's pages, as a headless run leaves them when the
// drawing ends: the frame pages 1 to 6 that playback shows.

#include "app/program.hpp"
#include "frontends/common/hosts/scripted_host.hpp"

namespace lattice::testing {

class FinishedScene final : public ScriptedHost {
 public:
  FinishedScene() { run(); }
  const Page& page(int number) const { return program().display().page(number); }
  bool playbackStarting() override { return false; }
};

inline const FinishedScene& finishedScene() {
  static const FinishedScene scene;
  return scene;
}

}  // namespace lattice::testing
