#pragma once
// The wait for a key typed on the terminal, which the caller holds in raw
// mode (raw_mode.hpp) for the whole run, not for each wait: the wait sleeps
// until the terminal has input, a stop signal wakes it (StopSignals), or a
// deadline passes. Nothing spins.

#include <chrono>
#include <optional>
#include <string>

#include "frontends/common/console/console.hpp"

namespace lattice {

enum class TerminalWaitResult {
  Input,     // bytes were read from the terminal
  Woken,     // a signal has come
  Resized,   // the console says that its size has changed (Windows; POSIX says it by SIGWINCH)
  Deadline,  // the deadline passed
  Closed,    // the terminal is gone (hang-up, end of input)
};

// Waits as described above and appends the bytes the terminal has to
// `bytes`: on Windows, the console's key events as the bytes that a POSIX
// terminal sends for the same keys. Without a deadline the wait has no end
// but input, a wake-up or a hang-up.
TerminalWaitResult waitForTerminal(const TerminalConsole& console,
                                   std::optional<std::chrono::steady_clock::time_point> deadline, std::string& bytes);

}  // namespace lattice
