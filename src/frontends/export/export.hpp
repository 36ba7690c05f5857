#pragma once
// lattice --export FILE: the cartoon drawn headlessly and written as a
// looping animated GIF (.gif: the playback cycle, or the build-up) or as one
// page in a PNG (.png).

#include "cli/options.hpp"

namespace lattice {

// Returns the exit status: 0 when the file was written, 2 (with a one-line
// message on standard error, and no file left behind) when it was not.
int runExport(const Options& options);

}  // namespace lattice
