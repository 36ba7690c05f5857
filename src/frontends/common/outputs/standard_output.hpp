#pragma once
#include <string_view>

namespace lattice {

// Writes to standard output at once, unbuffered by anything of ours, so that
// the run-time error report is complete whatever happens next.
void writeToStandardOutput(std::string_view text);

// The exit status of a run that ended with `status`: a report that could
// not be given (a write above failed: a full disk, a closed stream) makes a
// run that succeeded a failure, said in one line. Each optional part has its
// own writes, and checks them itself.
int checkedStandardOutput(int status);

}  // namespace lattice
