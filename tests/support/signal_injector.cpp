// Preloaded into the program by a test: sends the program a signal of its
// own at the moment named by LATTICE_INJECT_SIGNAL_AT, one of
//   fsync             just before the first fsync();
//   link              just before the first linkat() (an unnamed file named);
//   rename            just before the first rename();
//   renamed           just after the first rename() that succeeded;
// The signal is LATTICE_INJECT_SIGNAL (a number, SIGTERM by default). So a
// test hits the instants of a file's replacement exactly, however loaded the
// machine is. Where LATTICE_INJECT_SIGNAL_NOTE names a file, the moment is
// written there as the signal is sent: the test's proof that it was.

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

bool sent = false;

void injectAt(const char* moment) {
  const char* chosen = std::getenv("LATTICE_INJECT_SIGNAL_AT");
  if (sent || !chosen || std::strcmp(chosen, moment) != 0) return;
  sent = true;
  if (const char* note = std::getenv("LATTICE_INJECT_SIGNAL_NOTE")) {
    const int fd = open(note, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
      [[maybe_unused]] const ssize_t written = write(fd, moment, std::strlen(moment));
      close(fd);
    }
  }
  const char* number = std::getenv("LATTICE_INJECT_SIGNAL");
  kill(getpid(), number ? std::atoi(number) : SIGTERM);
}

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int fsync(int fd) {
  injectAt("fsync");
  static const auto real = next<int (*)(int)>("fsync");
  return real(fd);
}

int linkat(int fromDirectory, const char* from, int toDirectory, const char* to, int flags) {
  injectAt("link");
  static const auto real = next<int (*)(int, const char*, int, const char*, int)>("linkat");
  return real(fromDirectory, from, toDirectory, to, flags);
}

int rename(const char* from, const char* to) {
  injectAt("rename");
  static const auto real = next<int (*)(const char*, const char*)>("rename");
  const int result = real(from, to);
  if (result == 0) injectAt("renamed");
  return result;
}
}
