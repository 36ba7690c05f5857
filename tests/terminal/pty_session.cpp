/*
 * Forks a child onto the slave side of a new pseudo-terminal and plays the user from the master
 * side. Size and modes are set before the fork, so the child finds them ready. Nothing reads in
 * the background: output moves only while a waiting method runs, through drain() into output_,
 * which only grows, so offsets into it stay valid. The exit status is collected once, into
 * status_, which also tells the destructor whether a child is left to kill.
 */
#include "terminal/pty_session.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace lattice::testing {

PtySession::PtySession(PtyOptions options, std::function<int()> body) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) throw std::runtime_error("no pseudo-terminal");
  const std::string slaveName = ptsname(master_);
  winsize size{};
  size.ws_col = static_cast<unsigned short>(options.columns);
  size.ws_row = static_cast<unsigned short>(options.rows);
  cellWidth_ = options.cellWidth;
  cellHeight_ = options.cellHeight;
  // The size of the whole area, not of a cell: 80 columns of 8 pixels give 640, and a cell width
  // of 0 gives 0.
  size.ws_xpixel = static_cast<unsigned short>(options.columns * cellWidth_);
  size.ws_ypixel = static_cast<unsigned short>(options.rows * cellHeight_);
  ioctl(master_, TIOCSWINSZ, &size);
  // Bytes pass unchanged, so the test sees exactly what the program wrote.
  // Held open by the test too, so that the terminal outlives the child.
  slave_ = open(slaveName.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios settings{};
  tcgetattr(slave_, &settings);
  settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  tcsetattr(slave_, TCSANOW, &settings);
  // Read back after the change, so initial_ has OPOST off, just as the child finds it.
  tcgetattr(slave_, &initial_);

  int pipeFds[2] = {-1, -1};
  if (!options.stdoutIsTerminal && pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");

  // Else the child would inherit, and one day write out, what the test's own
  // buffers hold.
  std::fflush(nullptr);
  child_ = fork();
  if (child_ < 0) throw std::runtime_error("no fork");
  if (child_ == 0) {
    // Only a session leader without a controlling terminal can take one, and setsid() makes the
    // child that.
    setsid();
    const int slave = open(slaveName.c_str(), O_RDWR);  // the first terminal opened becomes the controlling one
    if (slave < 0) _exit(101);
    ioctl(slave, TIOCSCTTY, 0);
    const int devNull = open("/dev/null", O_RDWR);
    // dup2() leaves close-on-exec off on the copy, so the standard streams survive an exec in
    // body().
    dup2(options.stdinIsTerminal ? slave : devNull, STDIN_FILENO);
    dup2(options.stdoutIsTerminal ? slave : pipeFds[1], STDOUT_FILENO);
    if (options.stderrIsTerminal) dup2(slave, STDERR_FILENO);
    if (options.term)
      setenv("TERM", options.term->c_str(), 1);
    else
      unsetenv("TERM");
    setenv("LC_ALL", options.locale.c_str(), 1);
    for (const int number : options.ignoredSignals) std::signal(number, SIG_IGN);
    // A signal that dumps core ends some tests: no core file.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // Skips exit handlers and stdio flushing, which belong to the test's process; body() must
    // flush what it buffers.
    _exit(body());
  }
  // While the test held this write end, standardOutput() would never see the end of the pipe.
  if (pipeFds[1] >= 0) close(pipeFds[1]);
  stdoutRead_ = pipeFds[0];
}

PtySession::~PtySession() {
  // Without a collected status the pid is still the child's own, so the kill cannot hit another
  // process.
  if (child_ > 0 && !status_) {
    kill(child_, SIGKILL);
    int status;
    waitpid(child_, &status, 0);
  }
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
  if (stdoutRead_ >= 0) close(stdoutRead_);
}

// Takes one chunk at most, so callers loop; a timeout or an error just adds nothing.
void PtySession::drain(int timeoutMs) {
  pollfd fd{master_, POLLIN, 0};
  if (poll(&fd, 1, timeoutMs) <= 0 || !(fd.revents & POLLIN)) return;
  char chunk[4096];
  const ssize_t count = read(master_, chunk, sizeof chunk);
  if (count > 0) output_.append(chunk, static_cast<std::size_t>(count));
}

// Pass the output().size() from before an action as `from` to match only what came after it.
bool PtySession::waitForOutput(const std::string& text, std::chrono::milliseconds limit, std::size_t from) {
  return waitUntil([&](const std::string& output) { return output.find(text, from) != std::string::npos; }, limit);
}

// The condition is tested before the clock, so output already there satisfies even a limit of 0.
bool PtySession::waitUntil(const std::function<bool(const std::string&)>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done(output_)) {
    if (std::chrono::steady_clock::now() >= end) return false;
    drain(20);
  }
  return true;
}

bool PtySession::waitForInputTaken(std::chrono::milliseconds limit) {
  // What is typed waits in the terminal's input queue until the child reads it.
  return waitUntil(
      [&](const std::string&) {
        int unread = 0;
        return ioctl(slave_, FIONREAD, &unread) == 0 && unread == 0;
      },
      limit);
}

// Blocks until all write ends are closed, and consumes what it reads: a second call returns
// nothing.
std::string PtySession::standardOutput() {
  std::string text;
  char chunk[4096];
  ssize_t count;
  while ((count = read(stdoutRead_, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<std::size_t>(count));
  return text;
}

// The bytes pass the terminal's input processing, so a typed Ctrl-C raises SIGINT while ISIG is
// on.
void PtySession::type(const std::string& bytes) {
  if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
    throw std::runtime_error("typing failed");
}

void PtySession::resize(int columns, int rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_xpixel = static_cast<unsigned short>(columns * cellWidth_);
  size.ws_ypixel = static_cast<unsigned short>(rows * cellHeight_);
  ioctl(master_, TIOCSWINSZ, &size);
}

void PtySession::signal(int number) { kill(child_, number); }

// Asks for the status at least once, even with a limit of 0, which running() relies on.
std::optional<int> PtySession::waitForExit(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!status_) {
    int status;
    if (waitpid(child_, &status, WNOHANG) == child_) {
      status_ = status;
      break;
    }
    if (std::chrono::steady_clock::now() >= end) break;
    drain(10);  // keep the terminal's output flowing, or the child could block on it
  }
  // Whatever the child wrote before it ended is still waiting: take it all.
  for (std::size_t size = std::string::npos; status_ && size != output_.size();) {
    // 10000 waiting bytes need at least three passes; the one that adds nothing ends the loop.
    size = output_.size();
    drain(0);
  }
  return status_;
}

// The clock comes first here, so a limit of 0 checks nothing.
std::optional<int> PtySession::waitForExitUnread(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!status_ && std::chrono::steady_clock::now() < end) {
    int status;
    if (waitpid(child_, &status, WNOHANG) == child_)
      status_ = status;
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return status_;
}

bool PtySession::running() { return !waitForExit(std::chrono::milliseconds(0)); }

void PtySession::setSettings(const termios& settings) { tcsetattr(slave_, TCSANOW, &settings); }

// Settings belong to the terminal, not to a descriptor, so the test's own slave shows the child's
// changes.
termios PtySession::settings() const {
  termios settings{};
  tcgetattr(slave_, &settings);
  return settings;
}

}  // namespace lattice::testing
