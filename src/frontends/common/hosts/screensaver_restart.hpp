#pragma once
// When a screensaver starts the drawing over: after this many minutes of
// playback, unless its settings say otherwise.

namespace lattice {

inline constexpr double kScreensaverRestartMinutes = 2.0;

}  // namespace lattice
