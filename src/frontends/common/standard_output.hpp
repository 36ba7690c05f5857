#pragma once
#include <string_view>

namespace lattice {

// Writes to standard output at once, unbuffered by anything of ours, so that
// the run-time error report is complete whatever happens next.
void writeToStandardOutput(std::string_view text);

}  // namespace lattice
