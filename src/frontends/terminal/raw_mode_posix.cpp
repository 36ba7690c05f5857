/*
 * Turns off echo, line editing and signal keys through termios, keeping the settings read at
 * construction as the base for both reapply() and the final restore.
 */
#include "frontends/terminal/raw_mode.hpp"

#include <termios.h>

#include <cerrno>

#include "frontends/common/process/stop_signals.hpp"

namespace lattice {

struct RawMode::Saved {
  int fd;
  termios settings;
};

namespace {

int setAttributes(int fd, const termios& settings) {
  int result;
  // A signal can interrupt the call, so EINTR alone repeats it; other errors go back to the
  // caller.
  do {
    result = tcsetattr(fd, TCSANOW, &settings);
  } while (result != 0 && errno == EINTR);
  return result;
}

termios rawInputSettings(termios settings) {
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  settings.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
  // With ICANON off, a blocking read() returns as soon as one byte is there.
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  return settings;
}

}  // namespace

RawMode::RawMode(const TerminalConsole& console) {
  const int fd = console.terminalInputFd();
  termios settings{};
  // On a failure here saved_ stays null, which turns reapply() and the destructor into no-ops.
  if (fd < 0 || tcgetattr(fd, &settings) != 0 || setAttributes(fd, rawInputSettings(settings)) != 0) return;
  saved_ = std::make_unique<Saved>(Saved{fd, settings});
  StopSignals::setCrashSettings(fd, settings);
}

void RawMode::reapply() {
  if (saved_) setAttributes(saved_->fd, rawInputSettings(saved_->settings));
}

RawMode::~RawMode() {
  if (!saved_) return;
  StopSignals::clearCrashSettings();
  setAttributes(saved_->fd, saved_->settings);
}

}  // namespace lattice
