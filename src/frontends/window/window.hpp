#pragma once
// The window run: the cartoon in an SDL window on the desktop.

#include <optional>
#include <string>

#include "frontends/common/hosts/pace.hpp"
#include "frontends/window/window_settings.hpp"

namespace lattice {

// Runs the program in a window and returns its exit status: 0 for every
// ending, 2 when the window cannot be made (with a one-line message on
// standard error). Returns nothing, having shown and printed nothing, when
// there is no display to open a window on; `noDisplayReason` then says why.
std::optional<int> runWindow(PaceSettings pace, Scaling scaling, std::string& noDisplayReason);

}  // namespace lattice
