/*
 * Reads a process's state, CPU time and open descriptors from /proc, and polls conditions against
 * a deadline. processState and cpuSeconds share statFields, which returns nothing when the process
 * cannot be read.
 */
#include "support/process_state.hpp"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace lattice::testing {

namespace {

// The fields of /proc/PID/stat after the command's name, which may hold
// spaces: field 3 (the state) first.
std::vector<std::string> statFields(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  // The name itself may contain ')', so the last one ends it.
  const std::size_t close = line.rfind(')');
  std::vector<std::string> fields;
  if (close == std::string::npos) return fields;
  std::istringstream rest(line.substr(close + 1));
  for (std::string field; rest >> field;) fields.push_back(field);
  return fields;
}

}  // namespace

bool waitUntil(const std::function<bool()>& condition, double seconds) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    // The final check credits a condition that came true during the last sleep.
    if (std::chrono::steady_clock::now() > giveUp) return condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

char processState(pid_t pid) {
  const std::vector<std::string> fields = statFields(pid);
  return fields.empty() || fields[0].empty() ? '?' : fields[0][0];
}

double cpuSeconds(pid_t pid) {
  const std::vector<std::string> fields = statFields(pid);
  // Field n sits at index n - 3, so field 15 is index 12 and 13 entries are needed.
  if (fields.size() < 13) return 0;
  // utime and stime are fields 14 and 15, in clock ticks.
  return (std::stod(fields[11]) + std::stod(fields[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

int descriptorsInto(pid_t pid, const std::string& directory) {
  int count = 0;
  std::error_code error;
  // With `error` passed, an unreadable directory gives an empty range and a count of 0.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    std::error_code unreadable;
    const std::string target = std::filesystem::read_symlink(entry.path(), unreadable);
    // This is a prefix test; the trailing '/' keeps /tmp/a/ from matching /tmp/ab.
    if (!unreadable && target.rfind(directory, 0) == 0) ++count;
  }
  return count;
}

}  // namespace lattice::testing
