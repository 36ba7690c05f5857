#pragma once
// The window part (window.so, in the main package): the window and the
// screensaver with SDL2 and Xlib, which only their runs load
// (optional_part.hpp), so that a headless, export or terminal run starts
// without them.

#include <optional>
#include <string>

#include "frontends/common/hosts/pace.hpp"
#include "frontends/common/process/optional_part.hpp"
#include "frontends/window/window_settings.hpp"

namespace lattice {

inline constexpr char kWindowPartName[] = "window";

struct WindowPart {
  PartHeader header;
  // runWindow (window.hpp) and runScreensaver (screensaver.hpp), each
  // status checked for the part's own writes to standard output.
  std::optional<int> (*runWindow)(PaceSettings pace, Scaling scaling, std::string& noDisplayReason);
  int (*runScreensaver)(PaceSettings pace, const ScreensaverSettings& settings);
};

}  // namespace lattice
