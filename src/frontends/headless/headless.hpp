#pragma once
// The headless run: no display and no keyboard. Keys come from a script,
// pages can be dumped when the drawing ends, plots traced as they happen.

#include "frontends/headless/headless_settings.hpp"

namespace lattice {

// Runs the program; returns the exit status (2 when an output file fails,
// with a one-line message on standard error).
int runHeadless(const HeadlessOptions& options);

}  // namespace lattice
