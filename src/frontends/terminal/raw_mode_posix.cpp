#include "frontends/terminal/raw_mode.hpp"

#include <cerrno>

namespace lattice {

namespace {

int setAttributes(int fd, const termios& settings) {
  int result;
  do {
    result = tcsetattr(fd, TCSANOW, &settings);
  } while (result != 0 && errno == EINTR);
  return result;
}

}  // namespace

termios rawInputSettings(termios settings) {
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  settings.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  return settings;
}

RawMode::RawMode(int fd) : fd_(fd) {
  if (fd_ < 0 || tcgetattr(fd_, &saved_) != 0) return;
  active_ = setAttributes(fd_, rawInputSettings(saved_)) == 0;
}

void RawMode::reapply() {
  if (active_) setAttributes(fd_, rawInputSettings(saved_));
}

RawMode::~RawMode() {
  if (active_) setAttributes(fd_, saved_);
}

}  // namespace lattice
