#pragma once
// The built program as a whole process, for the cost of its start: spawned
// with standard input and output on /dev/null and waited for.

#include <string>
#include <vector>

namespace lattice::bench {

// Runs the program with `arguments`; returns its exit status, or -1 when it
// did not end normally.
int runProgram(const std::vector<std::string>& arguments);

}  // namespace lattice::bench
