#pragma once
#include <string_view>

namespace lattice {

// Writes to standard output at once, unbuffered by anything of ours, so that
// the run-time error report is complete whatever happens next.
void writeToStandardOutput(std::string_view text);

// The errno of the first write above that failed (a full disk, a closed
// stream), 0 while none did: a report that could not be given is a failure
// of the run.
int standardOutputFailure();

}  // namespace lattice
