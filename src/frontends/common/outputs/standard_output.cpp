/*
 * Writes report text to standard output with a flush each time and keeps the first failure's
 * errno, which the exit status check later turns into a failed run.
 */
#include "frontends/common/outputs/standard_output.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "frontends/common/process/failure_report.hpp"

namespace lattice {

namespace {
int gFailure = 0;
}

void writeToStandardOutput(std::string_view text) {
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
  // EIO fills in where errno stayed 0, as 0 here means no failure.
  if (!written && gFailure == 0) gFailure = errno != 0 ? errno : EIO;
  // A failed stream stays failed for the next report otherwise.
  std::clearerr(stdout);
}

int checkedStandardOutput(int status) {
  if (gFailure == 0 || status != 0) return status;
  return reportFailure(std::string("cannot write the run-time error report to standard output: ") +
                       std::strerror(gFailure));
}

}  // namespace lattice
