/*
 * Turns signals into bytes in a pipe, and puts the terminal back when the process crashes. A
 * handler receives little more than the signal number, so what it needs lies in globals: the
 * constructor sets the pipe's end, armCrashRestore() the crash data. drain() later reads the bytes
 * in ordinary code and folds them into two flags, however many signals came.
 */
#include "frontends/terminal/signal_pipe.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace lattice {

namespace {

constexpr std::array<int, 4> kNotedSignals = {SIGINT, SIGTERM, SIGHUP, SIGWINCH};
constexpr std::array<int, 5> kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Shared with the handlers, so plain globals of lock-free types.
volatile sig_atomic_t gPipeWriteFd = -1;
volatile sig_atomic_t gCrashArmed = 0;
int gCrashFd = -1;
char gCrashReset[64];
std::size_t gCrashResetLength = 0;
termios gCrashSettings{};

// Slots 0 to 3 belong to the noted signals and 4 to 8 to the crash signals; constructor and
// destructor must walk both lists in the same order.
struct sigaction gPrevious[kNotedSignals.size() + kCrashSignals.size()];
struct sigaction gPreviousPipe;

void noteSignal(int signal) {
  // The handler can run between a failed call and the check of its errno, so write() must not
  // leave its own value there.
  const int saved = errno;
  const char byte = signal == SIGWINCH ? 'w' : 'e';
  if (gPipeWriteFd >= 0) {
    [[maybe_unused]] const ssize_t ignored = write(gPipeWriteFd, &byte, 1);
  }
  errno = saved;
}

void restoreAndCrash(int signal) {
  if (gCrashArmed) {
    // Cleared first, so that another crash signal during the restore goes straight to raise().
    gCrashArmed = 0;
    [[maybe_unused]] const ssize_t ignored = write(gCrashFd, gCrashReset, gCrashResetLength);
    tcsetattr(gCrashFd, TCSANOW, &gCrashSettings);
  }
  // SA_RESETHAND has put the default action back: raise it once we return.
  raise(signal);
}

void install(int signal, void (*handler)(int), int flags, struct sigaction& previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal, &action, &previous);
}

}  // namespace

SignalPipe::SignalPipe() {
  int fds[2];
  // Non-blocking at both ends: drain() stops at an empty pipe instead of waiting, and a full one
  // cannot hang the handler.
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    readFd_ = fds[0];
    writeFd_ = fds[1];
    gPipeWriteFd = writeFd_;
  }
  std::size_t slot = 0;
  for (const int signal : kNotedSignals) install(signal, noteSignal, SA_RESTART, gPrevious[slot++]);
  for (const int signal : kCrashSignals) install(signal, restoreAndCrash, SA_RESETHAND, gPrevious[slot++]);
  // A closed standard output must not kill us with the terminal still raw:
  // the write fails instead, and the report has nowhere to go anyway.
  install(SIGPIPE, SIG_IGN, 0, gPreviousPipe);
}

SignalPipe::~SignalPipe() {
  std::size_t slot = 0;
  // The old handlers return before the descriptors close, so noteSignal() cannot write to a closed
  // or reused one.
  for (const int signal : kNotedSignals) sigaction(signal, &gPrevious[slot++], nullptr);
  for (const int signal : kCrashSignals) sigaction(signal, &gPrevious[slot++], nullptr);
  sigaction(SIGPIPE, &gPreviousPipe, nullptr);
  gPipeWriteFd = -1;
  if (readFd_ >= 0) close(readFd_);
  if (writeFd_ >= 0) close(writeFd_);
}

SignalPipe::Received SignalPipe::drain() {
  Received received;
  char bytes[64];
  ssize_t count;
  // An interrupted read gives -1, which skips the inner loop and tries again; an empty pipe ends
  // the loop with EAGAIN.
  while ((count = read(readFd_, bytes, sizeof bytes)) > 0 || (count < 0 && errno == EINTR)) {
    for (ssize_t i = 0; i < count; ++i) {
      if (bytes[i] == 'w') received.resized = true;
      else received.end = true;
    }
  }
  return received;
}

void SignalPipe::armCrashRestore(int terminalFd, std::string_view reset, const termios& settings) {
  // The flag has to be down while the fields change, or a crash midway would restore from a mix of
  // old and new values.
  gCrashArmed = 0;
  gCrashFd = terminalFd;
  gCrashResetLength = std::min(reset.size(), sizeof gCrashReset - 1);
  std::memcpy(gCrashReset, reset.data(), gCrashResetLength);
  gCrashSettings = settings;
  gCrashArmed = 1;
}

void SignalPipe::disarmCrashRestore() { gCrashArmed = 0; }

}  // namespace lattice
