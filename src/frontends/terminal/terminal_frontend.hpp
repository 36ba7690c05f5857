#pragma once
// The cartoon inside a terminal: page 0 drawn with half-block characters on
// the controlling terminal's alternate screen, keys read from it in raw mode,
// paced like the window.

#include "app/program.hpp"
#include "cli/options.hpp"

namespace lattice {

// Runs the program; returns its exit status, or 2 (with a one-line message on
// standard error) when there is no controlling terminal.
int runTerminal(const Options& options);
// The same with another scene than the lattice (the tests use their own).
int runTerminal(const Options& options, SceneEntry scene);

}  // namespace lattice
