#pragma once
// The screensaver run: the cartoon drawn into a window that XScreenSaver (or
// the user) names, at its natural pace, without keys, started over after
// some minutes of playback.

#include <chrono>
#include <optional>

#include "frontends/common/pace.hpp"

namespace lattice {

struct ScreensaverSettings {
  // Nothing: XScreenSaver's window (XSCREENSAVER_WINDOW), else the root window.
  std::optional<unsigned long> windowId;
  // Minutes of playback after which the drawing starts over.
  double restartMinutes = 2.0;
};

// Returns the exit status: 0 for every ending, 2 when the window cannot be
// drawn in (with a one-line message on standard error).
int runScreensaver(PaceSettings pace, const ScreensaverSettings& settings);

}  // namespace lattice
