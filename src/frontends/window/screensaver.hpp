#pragma once
// The screensaver run: the cartoon drawn into a window that XScreenSaver (or
// the user) names, at its natural pace, without keys, started over after
// some minutes of playback.

#include "frontends/common/hosts/pace.hpp"
#include "frontends/window/window_settings.hpp"

namespace lattice {

// Returns the exit status: 0 for every ending, 2 when the window cannot be
// drawn in (with a one-line message on standard error).
int runScreensaver(PaceSettings pace, const ScreensaverSettings& settings);

}  // namespace lattice
