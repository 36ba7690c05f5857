#include "frontends/common/process/stop_signals.hpp"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace lattice {

namespace {

// Every catchable signal whose default action ends the process, but for the
// crashes below and the real-time signals, which are added at run time.
constexpr std::array kEndingSignals = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGUSR1,   SIGUSR2, SIGPIPE, SIGALRM,
    SIGTERM,   SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};
// The signals of a fault, which cannot wait for the frontend's next look.
constexpr std::array kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

// Shared with the handlers, so plain globals of lock-free types; the
// signal received is read by other threads too (the X watchdog).
std::atomic<int> gReceived{0};
static_assert(std::atomic<int>::is_always_lock_free);
// The signal received was a SIGPIPE of one of our own writes.
std::atomic<bool> gOwnBrokenPipe{false};
volatile std::sig_atomic_t gResized = 0;
volatile std::sig_atomic_t gContinued = 0;
int gWakeRead = -1;
int gWakeWrite = -1;
bool gCatching = false;
bool gInterruptsEndTheProcess = true;
// The run has done its last act: no signal ends it any more.
volatile std::sig_atomic_t gComplete = 0;

volatile std::sig_atomic_t gCrashResetFd = -1;
char gCrashReset[64];
std::size_t gCrashResetLength = 0;
volatile std::sig_atomic_t gCrashSettingsFd = -1;
termios gCrashSettings{};
bool gCrashHandlersInstalled = false;

// The handlers replaced, by signal number.
struct sigaction gPrevious[NSIG];
bool gReplaced[NSIG];

bool isInterrupt(int signal) { return signal == SIGINT || signal == SIGTERM || signal == SIGHUP; }

// A write of ours beyond the file-size limit: the kernel sends it as if we
// had sent it to ourselves.
bool isOwnFileSizeLimit(int signal, const siginfo_t* info) {
  return signal == SIGXFSZ && info != nullptr && info->si_code == SI_USER && info->si_pid == getpid();
}

extern "C" void noteSignal(int signal, siginfo_t* info, void*) {
  const int savedErrno = errno;
  // The run is done, its files in place: it ends as it would have, at once.
  if (gComplete && signal != SIGWINCH && signal != SIGCONT && !isOwnFileSizeLimit(signal, info)) _exit(0);
  if (signal == SIGWINCH) {
    gResized = 1;
  } else if (signal == SIGCONT) {
    gContinued = 1;
  } else if (isOwnFileSizeLimit(signal, info)) {
    errno = savedErrno;
    return;
  } else if (gReceived == 0) {
    gOwnBrokenPipe = signal == SIGPIPE && info != nullptr && info->si_code == SI_USER && info->si_pid == getpid();
    gReceived = signal;
  }
  if (gWakeWrite >= 0) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t ignored = write(gWakeWrite, &byte, 1);
  }
  errno = savedErrno;
}

extern "C" void restoreAndCrash(int signal, siginfo_t*, void*) {
  const int resetFd = gCrashResetFd, settingsFd = gCrashSettingsFd;
  gCrashResetFd = -1;
  gCrashSettingsFd = -1;
  if (resetFd >= 0) {
    [[maybe_unused]] const ssize_t ignored = write(resetFd, gCrashReset, gCrashResetLength);
  }
  if (settingsFd >= 0) tcsetattr(settingsFd, TCSANOW, &gCrashSettings);
  // SA_RESETHAND has put the default action back: it comes once we return.
  raise(signal);
}

// Takes the signal over unless it is ignored.
void take(int signal, void (*handler)(int, siginfo_t*, void*), int flags) {
  struct sigaction previous {};
  if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_sigaction = handler;
  sigfillset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO | flags;
  if (sigaction(signal, &action, nullptr) != 0) return;
  // Still ours from a completed run, the one before stays the one to give back.
  if (!gReplaced[signal]) gPrevious[signal] = previous;
  gReplaced[signal] = true;
}

void giveBack(int signal) {
  if (!gReplaced[signal]) return;
  sigaction(signal, &gPrevious[signal], nullptr);
  gReplaced[signal] = false;
}

void installCrashHandlers() {
  if (gCrashHandlersInstalled || !gCatching) return;
  for (const int signal : kCrashSignals) take(signal, restoreAndCrash, SA_RESETHAND);
  gCrashHandlersInstalled = true;
}

// Ends the process as `signal` does when nothing catches it.
void endBy(int signal) {
  std::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
}

}  // namespace

StopSignals::StopSignals(Interrupts interrupts, Resize resize) : interrupts_(interrupts) {
  gReceived = 0;
  gResized = 0;
  gContinued = 0;
  gComplete = 0;
  gInterruptsEndTheProcess = interrupts == Interrupts::EndTheProcess;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    gWakeRead = fds[0];
    gWakeWrite = fds[1];
  }
  for (const int signal : kEndingSignals) take(signal, noteSignal, 0);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) take(signal, noteSignal, 0);
  if (resize == Resize::Notice) {
    take(SIGWINCH, noteSignal, SA_RESTART);
    take(SIGCONT, noteSignal, SA_RESTART);
  }
  gCatching = true;
}

StopSignals::~StopSignals() {
  const int signal = gReceived;
  // A completed run keeps its catchers to its exit, so that no signal can
  // end it by that signal once its files are in place.
  for (int number = 1; number < NSIG; ++number)
    if (!gComplete || number == SIGWINCH || number == SIGCONT ||
        std::find(kCrashSignals.begin(), kCrashSignals.end(), number) != kCrashSignals.end())
      giveBack(number);
  gCatching = false;
  gCrashHandlersInstalled = false;
  clearCrashReset();
  clearCrashSettings();
  for (int* fd : {&gWakeRead, &gWakeWrite}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
  gReceived = 0;
  if (signal != 0 && !gComplete && !(interrupts_ == Interrupts::EndTheCartoon && isInterrupt(signal))) endBy(signal);
}

int StopSignals::received() { return gReceived; }

bool StopSignals::endTheProcess() {
  const int signal = gReceived;
  return gCatching && signal != 0 && !gComplete && (gInterruptsEndTheProcess || !isInterrupt(signal));
}

void StopSignals::waitForOne() {
  while (gReceived == 0) {
    pollfd wake{gWakeRead, POLLIN, 0};
    // Without a wake pipe, poll() waits for the signal that interrupts it.
    poll(&wake, 1, -1);
    if (gReceived == 0) drainWake();  // a resize, which ends nothing
  }
}

bool StopSignals::waitUntilWritable(int fd) {
  for (;;) {
    if (gReceived != 0) return false;
    // A signal between the look above and poll() has left its byte in the
    // wake pipe, so poll() returns at once.
    pollfd fds[2] = {{fd, POLLOUT, 0}, {gWakeRead, POLLIN, 0}};
    const int ready = poll(fds, 2, -1);
    if (ready < 0 && errno != EINTR) return true;  // let the write itself say what is wrong
    if (gReceived != 0) return false;
    if (fds[1].revents != 0) drainWake();
    if (fds[0].revents != 0) return true;
  }
}

void StopSignals::runComplete() { gComplete = 1; }

void StopSignals::forgetOwnBrokenPipe() {
  if (gReceived == SIGPIPE && gOwnBrokenPipe) gReceived = 0;
}

bool StopSignals::takeContinued() {
  if (!gContinued) return false;
  gContinued = 0;
  return true;
}

bool StopSignals::takeResize() {
  if (!gResized) return false;
  gResized = 0;
  return true;
}

int StopSignals::wakeFd() { return gWakeRead; }

void StopSignals::drainWake() {
  if (gWakeRead < 0) return;
  char bytes[64];
  for (;;) {
    const ssize_t count = read(gWakeRead, bytes, sizeof bytes);
    if (count > 0 || (count < 0 && errno == EINTR)) continue;
    return;  // empty
  }
}

void StopSignals::setCrashReset(int terminalFd, std::string_view reset) {
  gCrashResetFd = -1;
  gCrashResetLength = std::min(reset.size(), sizeof gCrashReset);
  std::memcpy(gCrashReset, reset.data(), gCrashResetLength);
  installCrashHandlers();
  gCrashResetFd = terminalFd;
}

void StopSignals::clearCrashReset() { gCrashResetFd = -1; }

void StopSignals::setCrashSettings(int terminalFd, const termios& settings) {
  gCrashSettingsFd = -1;
  gCrashSettings = settings;
  installCrashHandlers();
  gCrashSettingsFd = terminalFd;
}

void StopSignals::clearCrashSettings() { gCrashSettingsFd = -1; }

}  // namespace lattice
