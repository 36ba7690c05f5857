#pragma once
// The headless run: no display and no keyboard. Keys come from a script,
// pages can be dumped when the drawing ends, plots traced as they happen.

#include <optional>
#include <string>
#include <vector>

#include "frontends/common/key_script.hpp"

namespace lattice {

struct HeadlessOptions {
  std::vector<ScriptedKey> keys;
  std::optional<std::string> dumpPagesPath;
  std::optional<std::string> tracePlotsPath;
};

// Runs the program; returns the exit status (2 when an output file fails,
// with a one-line message on standard error).
int runHeadless(const HeadlessOptions& options);

}  // namespace lattice
