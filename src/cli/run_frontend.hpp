#pragma once
#include "cli/options.hpp"

namespace lattice {

// Starts the frontend that the options chose; returns the exit status.
int runFrontend(const Options& options);

}  // namespace lattice
