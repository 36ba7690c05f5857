#pragma once
// The wait for a key typed on the terminal, which the caller holds in raw
// mode (raw_mode.hpp) for the whole run, not for each wait: the wait sleeps
// in poll() until the terminal has input, another file descriptor (a
// signal's self-pipe) wakes it, or a deadline passes. Nothing spins.

#include <chrono>
#include <optional>
#include <string>

namespace lattice {

enum class TerminalWaitResult {
  Input,     // bytes were read from the terminal
  Woken,     // wakeFd became readable
  Deadline,  // the deadline passed
  Closed,    // the terminal is gone (hang-up, end of input)
};

// Waits as described above and appends the bytes the terminal has to
// `bytes`. wakeFd may be -1; without a deadline the wait has no end but
// input, a wake-up or a hang-up.
TerminalWaitResult waitForTerminal(int terminalFd, int wakeFd,
                                   std::optional<std::chrono::steady_clock::time_point> deadline, std::string& bytes);

}  // namespace lattice
