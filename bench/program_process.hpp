#pragma once
// The built program as a whole process, as a user runs it: spawned with its
// standard streams on /dev/null and waited for.

#include <string>
#include <vector>

namespace lattice::bench {

struct ProgramRun {
  int status = -1;         // the exit status, 128 + the signal that ended it, or -1 when it did not start
  long peakKilobytes = 0;  // its largest resident size
  double seconds = 0;      // from the spawn to the end
};

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace lattice::bench
