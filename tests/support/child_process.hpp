#pragma once
// Runs the lattice binary under conditions a plain spawn cannot set up: a
// file-size limit (a disk that fills up), standard error on a terminal, or
// a run that the test interrupts.

#include <string>
#include <vector>

#include "support/command.hpp"

namespace lattice::testing {

// Runs lattice with files limited to `bytes` (SIGXFSZ ignored, so a write
// past the limit fails with EFBIG as on a full disk); captures stderr.
CommandResult runLatticeWithFileLimit(const std::vector<std::string>& arguments, long bytes);

// Runs lattice on a pseudo-terminal; returns everything it wrote there.
CommandResult runLatticeOnTerminal(const std::vector<std::string>& arguments);

// Starts lattice with its standard streams on /dev/null.
pid_t startLattice(const std::vector<std::string>& arguments);


}  // namespace lattice::testing
