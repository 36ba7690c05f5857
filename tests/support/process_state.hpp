#pragma once
// What a test can see of a running child from outside, through /proc: so
// that it waits for a state (blocked, sleeping, holding a file) instead of
// for a time.

#include <sys/types.h>

#include <functional>
#include <string>

namespace lattice::testing {

// Polls `condition` until it holds or `seconds` have passed; its last answer.
bool waitUntil(const std::function<bool()>& condition, double seconds);

// The state letter of /proc/PID/stat: R running, S sleeping, T stopped...;
// '?' once the process is gone.
char processState(pid_t pid);

// The CPU time the process has used, user and system, in seconds.
double cpuSeconds(pid_t pid);

// How many of the process's open descriptors lead into `directory` (a path
// ending in '/'): its files there, named or not.
int descriptorsInto(pid_t pid, const std::string& directory);

}  // namespace lattice::testing
