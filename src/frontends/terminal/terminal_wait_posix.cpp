/*
 * Sleeps in ppoll on the terminal's input and the stop signals' descriptor, and turns what became
 * ready into one result. When several things are ready at once, a wake-up comes before input, and
 * input before a hang-up.
 */
#include "frontends/terminal/terminal_wait.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "frontends/common/process/stop_signals.hpp"

namespace lattice {

namespace {

// How long until the deadline, for ppoll: null means no end.
bool timeUntil(std::optional<std::chrono::steady_clock::time_point> deadline, timespec& left) {
  if (!deadline) return false;
  const auto remaining = *deadline - std::chrono::steady_clock::now();
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(remaining).count();
  // A deadline already past becomes a zero wait, so input that is ready is still read before
  // Deadline is returned.
  const long long positive = nanoseconds > 0 ? nanoseconds : 0;
  left.tv_sec = static_cast<time_t>(positive / 1'000'000'000);
  left.tv_nsec = static_cast<long>(positive % 1'000'000'000);
  return true;
}

}  // namespace

TerminalWaitResult waitForTerminal(const TerminalConsole& console,
                                   std::optional<std::chrono::steady_clock::time_point> deadline, std::string& bytes) {
  const int terminalFd = console.terminalInputFd(), wakeFd = StopSignals::wakeFd();
  for (;;) {
    pollfd fds[2] = {{terminalFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    timespec left{};
    // Worked out again on each pass, so that an interrupted wait does not push the deadline back.
    const bool bounded = timeUntil(deadline, left);
    const int ready = ppoll(fds, wakeFd >= 0 ? 2 : 1, bounded ? &left : nullptr, nullptr);
    if (ready < 0) {
      if (errno == EINTR) continue;  // a signal's handler has written to the pipe, if it matters
      return TerminalWaitResult::Closed;
    }
    if (wakeFd >= 0 && (fds[1].revents & POLLIN)) return TerminalWaitResult::Woken;
    // Read before the hang-up is looked at, so that the last bytes typed are not lost; more than
    // 256 are left for the next call.
    if (fds[0].revents & POLLIN) {
      char chunk[256];
      const ssize_t count = read(terminalFd, chunk, sizeof chunk);
      if (count > 0) {
        bytes.append(chunk, static_cast<std::size_t>(count));
        return TerminalWaitResult::Input;
      }
      if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      return TerminalWaitResult::Closed;
    }
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) return TerminalWaitResult::Closed;
    if (ready == 0) return TerminalWaitResult::Deadline;
  }
}

}  // namespace lattice
