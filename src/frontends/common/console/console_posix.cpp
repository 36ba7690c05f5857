#include "frontends/common/console/console.hpp"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "frontends/common/process/stop_signals.hpp"

namespace lattice {

namespace {

// tcgetsid succeeds only on the caller's controlling terminal.
bool isControllingTerminal(int fd) { return isatty(fd) && tcgetsid(fd) == getsid(0); }

}  // namespace

TerminalConsole::TerminalConsole() {
  // Non-blocking, so that no write waits where a signal cannot reach it.
  // The flag belongs to this opening of the terminal alone, not to the
  // shell's.
  fd_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  inputFd_ = fd_;
}

TerminalConsole::~TerminalConsole() {
  closeTextScreen();
  if (fd_ >= 0) close(fd_);
}

bool TerminalConsole::waitUntilWritable() {
  using Clock = std::chrono::steady_clock;
  for (;;) {
    if (StopSignals::received() != 0 && !giveUpAt_) giveUpAt_ = Clock::now() + kStopGrace;
    int timeout = -1;
    if (giveUpAt_) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*giveUpAt_ - Clock::now()).count();
      if (left <= 0) return false;
      timeout = static_cast<int>(left);
    }
    pollfd fds[2] = {{fd_, POLLOUT, 0}, {StopSignals::wakeFd(), POLLIN, 0}};
    const int ready = poll(fds, fds[1].fd >= 0 ? 2 : 1, timeout);
    if (ready < 0 && errno != EINTR) return false;
    if (ready > 0 && (fds[0].revents & (POLLOUT | POLLHUP | POLLERR | POLLNVAL))) return true;
    // A signal woke us: its flags say what it was, and the loop looks.
    if (ready > 0) StopSignals::drainWake();
  }
}

void TerminalConsole::writeTerminal(std::string_view bytes) {
  if (fd_ < 0) return;
  bool flushed = false;
  while (!bytes.empty()) {
    const ssize_t written = write(fd_, bytes.data(), bytes.size());
    if (written >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return;  // the terminal is gone; there is no one left to tell
    if (waitUntilWritable()) continue;
    if (flushed) return;
    // Told to stop, and the terminal does not read: what it has not read yet
    // goes, which makes room for the bytes that put it back, these among
    // them (the cursor shown again may be the very write that found it full).
    tcflush(fd_, TCOFLUSH);
    flushed = true;
  }
}

bool TerminalConsole::isInteractive() {
  return isControllingTerminal(STDIN_FILENO) && isControllingTerminal(STDOUT_FILENO);
}

bool TerminalConsole::standardOutputIsTerminal() { return isControllingTerminal(STDOUT_FILENO); }

}  // namespace lattice
