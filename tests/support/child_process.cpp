/*
 * Forks a child, changes its descriptors, limits, user or environment between fork and exec, then
 * replaces it with lattice, so the test's own process keeps its settings. The functions that
 * return a CommandResult read the child's output to its end and only then wait for its exit, since
 * a child blocked on a full pipe could not end. startLatticeWith returns at once with the process
 * id instead, and the caller must reap it, for example with waitForExitWithin.
 */
#include "support/child_process.hpp"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>
#include <utility>

namespace lattice::testing {

namespace {

// Runs only in a forked child. The pointers refer into argv, which must stay unchanged until the
// exec. If that fails, _exit leaves without running the test's exit handlers or flushing stdio
// buffers copied by the fork.
[[noreturn]] void execLattice(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = latticeCommandLine(arguments);
  std::vector<char*> pointers;
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  execvp(pointers[0], pointers.data());
  _exit(127);
}

// When the file opens on fd itself, because fd was closed, it is already in place, and closing it
// would undo the redirection.
void redirect(int fd, const char* path, int flags) {
  const int opened = open(path, flags);
  if (opened >= 0 && opened != fd) {
    dup2(opened, fd);
    close(opened);
  }
}

std::string readAll(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0)
      text.append(buffer, static_cast<std::size_t>(n));
    else if (n < 0 && errno == EINTR)
      continue;
    else
      break;  // end of file, or EIO once a terminal's other side is gone
  }
  return text;
}

// Reads both pipes to their ends, as the child writes them in any order.
void readBoth(int outFd, std::string& out, int errFd, std::string& err) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* texts[2] = {&out, &err};
  // A descriptor of -1 stands for a stream that is not captured: poll skips it and it isn't
  // counted, so (-1, 5) starts with open at 1.
  int open = (outFd >= 0) + (errFd >= 0);
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        texts[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

CommandResult runLatticeWithFileLimit(const std::vector<std::string>& arguments, long bytes, FileSizeSignal signal) {
  int pipeFds[2];
  CommandResult result;
  if (pipe(pipeFds) != 0) return result;
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeFds[0]);
    const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    setrlimit(RLIMIT_FSIZE, &limit);
    // An ignored signal stays ignored across the exec, so the choice made here reaches lattice.
    std::signal(SIGXFSZ, signal == FileSizeSignal::Ignored ? SIG_IGN : SIG_DFL);
    redirect(0, "/dev/null", O_RDONLY);
    redirect(1, "/dev/null", O_WRONLY);
    dup2(pipeFds[1], 2);
    close(pipeFds[1]);
    execLattice(arguments);
  }
  // While the test holds a write end, readAll would not see the end of file.
  close(pipeFds[1]);
  result.standardError = readAll(pipeFds[0]);
  close(pipeFds[0]);
  result.status = pid > 0 ? waitForExit(pid) : -1;
  return result;
}

CommandResult runLatticeOnTerminal(const std::vector<std::string>& arguments) {
  int master = -1;
  CommandResult result;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  // forkpty has already put all three standard streams on the terminal, so standard output and
  // error arrive mixed in standardError.
  if (pid == 0) execLattice(arguments);
  if (pid < 0) return result;
  result.standardError = readAll(master);
  close(master);
  result.status = waitForExit(pid);
  return result;
}

pid_t startLattice(const std::vector<std::string>& arguments) { return startLatticeWith(arguments, {}); }

pid_t startLatticeWith(const std::vector<std::string>& arguments, const LaunchSetup& setup) {
  const pid_t pid = fork();
  if (pid == 0) {
    redirect(0, "/dev/null", O_RDONLY);
    // The given descriptors must be duplicated before the loop below closes everything from 3 to
    // 1023.
    for (const auto& [fd, given] : {std::pair{1, setup.standardOutput}, std::pair{2, setup.standardError}}) {
      if (given >= 0)
        dup2(given, fd);
      else
        redirect(fd, "/dev/null", O_WRONLY);
    }
    for (int fd = 3; fd < 1024; ++fd) close(fd);  // no end of a test's pipe stays open in the child
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // putenv keeps the pointer rather than a copy; the strings live in the child's memory until
    // the exec.
    for (const std::string& variable : setup.environment) putenv(const_cast<char*>(variable.c_str()));
    execLattice(arguments);
  }
  return pid;
}

int waitForExitWithin(pid_t pid, double seconds) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    int status = 0;
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    // A signal is reported as a shell does: SIGTERM, 15, gives 143.
    if (ended == pid) return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    if (ended < 0) return -1;
    if (std::chrono::steady_clock::now() > giveUp) {
      kill(pid, SIGKILL);
      // Reaps the killed child, so that no zombie remains.
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

CommandResult runLatticeAs(const std::vector<std::string>& arguments, const ChildSetup& setup) {
  CommandResult result;
  gid_t group = 0;
  if (setup.user) {
    const passwd* entry = getpwuid(*setup.user);
    if (!entry) return result;
    group = entry->pw_gid;
  }
  int outPipe[2] = {-1, -1}, errPipe[2], goPipe[2];
  const bool captureOutput = setup.standardOutput.empty();
  if ((captureOutput && pipe(outPipe) != 0) || pipe(errPipe) != 0 || pipe(goPipe) != 0) return result;
  const pid_t pid = fork();
  if (pid == 0) {
    // With its own copy of the write end open, the child would wait forever if the test closed the
    // pipe without sending the byte.
    close(goPipe[1]);
    char go = 0;
    if (read(goPipe[0], &go, 1) != 1) _exit(127);
    if (!setup.workingDirectory.empty() && chdir(setup.workingDirectory.c_str()) != 0) _exit(127);
    // The user comes last, as the groups can't be changed once root's rights are gone.
    if (setup.user && (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(*setup.user) != 0)) _exit(127);
    if (setup.memory) {
      const rlimit limit{*setup.memory, *setup.memory};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
    }
    redirect(0, "/dev/null", O_RDONLY);
    if (captureOutput)
      dup2(outPipe[1], 1);
    else
      redirect(1, setup.standardOutput.c_str(), O_WRONLY);
    dup2(errPipe[1], 2);
    for (const int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1], goPipe[0]})
      if (fd > 2) close(fd);
    // Tells a binary this user may not execute, 126, from the other setup failures, 127.
    if (access(LATTICE_BINARY, X_OK) != 0) _exit(126);
    execLattice(arguments);
  }
  close(goPipe[0]);
  if (captureOutput) close(outPipe[1]);
  close(errPipe[1]);
  if (pid > 0 && setup.beforeStart) setup.beforeStart(pid);
  const char go = 1;
  const bool started = pid > 0 && write(goPipe[1], &go, 1) == 1;
  close(goPipe[1]);
  readBoth(outPipe[0], result.standardOutput, errPipe[0], result.standardError);
  result.status = started ? waitForExit(pid) : -1;
  return result;
}

}  // namespace lattice::testing
