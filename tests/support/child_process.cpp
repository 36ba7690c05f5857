#include "support/child_process.hpp"

#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace lattice::testing {

namespace {

[[noreturn]] void execLattice(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = latticeCommandLine(arguments);
  std::vector<char*> pointers;
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  execvp(pointers[0], pointers.data());
  _exit(127);
}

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

}  // namespace

CommandResult runLatticeWithFileLimit(const std::vector<std::string>& arguments, long bytes) {
  int pipeFds[2];
  CommandResult result;
  if (pipe(pipeFds) != 0) return result;
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeFds[0]);
    const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, SIG_IGN);
    redirect(0, "/dev/null", O_RDONLY);
    redirect(1, "/dev/null", O_WRONLY);
    dup2(pipeFds[1], 2);
    close(pipeFds[1]);
    execLattice(arguments);
  }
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
  if (pid == 0) execLattice(arguments);
  if (pid < 0) return result;
  result.standardError = readAll(master);
  close(master);
  result.status = waitForExit(pid);
  return result;
}

pid_t startLattice(const std::vector<std::string>& arguments) {
  const pid_t pid = fork();
  if (pid == 0) {
    redirect(0, "/dev/null", O_RDONLY);
    redirect(1, "/dev/null", O_WRONLY);
    redirect(2, "/dev/null", O_WRONLY);
    execLattice(arguments);
  }
  return pid;
}

}  // namespace lattice::testing
