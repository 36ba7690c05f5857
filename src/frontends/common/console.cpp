/*
 * Sends the text screen to the controlling terminal and the run-time report to standard output.
 * Text-screen writes all go through writeTerminal, on the descriptor the constructor opens.
 * writeStandardOutput notes a report that no key will acknowledge, and finish, called last, then
 * skips the blanking.
 */
#include "frontends/common/console.hpp"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "frontends/common/standard_output.hpp"

namespace lattice {

namespace {

constexpr std::string_view kClearAndHome = "\x1b[H\x1b[2J";

// tcgetsid succeeds only on the caller's controlling terminal.
bool isControllingTerminal(int fd) { return isatty(fd) && tcgetsid(fd) == getsid(0); }

}  // namespace

TerminalConsole::TerminalConsole() {
  fd_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
}

TerminalConsole::~TerminalConsole() {
  if (fd_ >= 0) close(fd_);
}

void TerminalConsole::writeTerminal(std::string_view bytes) const {
  if (fd_ < 0) return;
  while (!bytes.empty()) {
    const ssize_t written = write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return;  // the terminal is gone; there is no one left to tell
    }
    // A write may be partial: with 4 of 10 bytes taken, the loop sends the other 6.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void TerminalConsole::printLine(std::string_view text) {
  writeTerminal(text);
  writeTerminal("\r\n");
}

void TerminalConsole::clear() { writeTerminal(kClearAndHome); }

void TerminalConsole::writeStandardOutput(std::string_view text) {
  writeToStandardOutput(text);
  // Holds, for example, with input from a pipe and output on the terminal.
  if (standardOutputIsTerminal() && !isInteractive()) unacknowledgedReport_ = true;
}

bool TerminalConsole::isInteractive() { return isControllingTerminal(STDIN_FILENO) && isControllingTerminal(STDOUT_FILENO); }

bool TerminalConsole::standardOutputIsTerminal() { return isControllingTerminal(STDOUT_FILENO); }

void TerminalConsole::pauseBeforeKey() {
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(kPauseBeforeKey).count();
  // 500 ms splits into 0 s and 500,000,000 ns.
  timespec left{static_cast<time_t>(nanoseconds / 1'000'000'000), static_cast<long>(nanoseconds % 1'000'000'000)};
  // nanosleep stores the unslept time in left, so a signal resumes the pause instead of restarting
  // it.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

void TerminalConsole::finish() {
  if (!unacknowledgedReport_) clear();
}

}  // namespace lattice
