#pragma once
// The window run on Windows: the cartoon in a Win32 window of its own.

#include "frontends/common/hosts/pace.hpp"
#include "frontends/common/picture/scaling.hpp"

namespace lattice {

// Runs the program in a window and returns its exit status: 0 for every
// ending (Esc, the window closed, Ctrl+C in its console), 2 when the window
// cannot be made (with a one-line message on standard error).
int runWin32Window(PaceSettings pace, Scaling scaling);

}  // namespace lattice
