#pragma once
// What the command line may know of the window and the screensaver, without
// SDL2 or Xlib: how the picture fills the window, which window the
// screensaver draws in, and when it starts over. Everything declared here is
// defined in lattice_window_settings, which the program links; the rest of
// the window is the window part's (window_part.hpp).

#include <optional>
#include <string_view>

#include "frontends/common/hosts/screensaver_restart.hpp"
#include "frontends/common/picture/scaling.hpp"

namespace lattice {

struct ScreensaverSettings {
  // Nothing: XScreenSaver's window (XSCREENSAVER_WINDOW), else the root window.
  std::optional<unsigned long> windowId;
  // Minutes of playback after which the drawing starts over.
  double restartMinutes = kScreensaverRestartMinutes;
};

// The id of an X window as XScreenSaver and users write it: hexadecimal with
// 0x (as xwininfo prints it) or decimal. Nothing for text that is not a
// whole id above 0 that fits in 32 bits (X ids have at most 29).
std::optional<unsigned long> parseWindowId(std::string_view text);

}  // namespace lattice
