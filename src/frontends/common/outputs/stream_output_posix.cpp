#include "frontends/common/outputs/stream_output.hpp"

#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "frontends/common/process/stop_signals.hpp"

namespace lattice {

namespace {

struct Descriptor {
  int fd;
  CloseDescriptor close;
};

// The cookie functions of fopencookie(). A short count marks the stream as
// failed, so write() returns only when everything is written or nothing can be.
ssize_t writeAll(void* cookie, const char* bytes, std::size_t size) {
  const int fd = static_cast<Descriptor*>(cookie)->fd;
  std::size_t done = 0;
  while (done < size) {
    if (!StopSignals::waitUntilWritable(fd)) {
      errno = EINTR;
      return done > 0 ? static_cast<ssize_t>(done) : -1;
    }
    // A pipe with room takes PIPE_BUF bytes without blocking.
    const ssize_t written = write(fd, bytes + done, std::min<std::size_t>(size - done, PIPE_BUF));
    if (written < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return done > 0 ? static_cast<ssize_t>(done) : -1;
    }
    done += static_cast<std::size_t>(written);
  }
  return static_cast<ssize_t>(done);
}

// A device such as /dev/null can seek; a pipe says ESPIPE.
int seekTo(void* cookie, off64_t* position, int whence) {
  const off_t reached = lseek(static_cast<Descriptor*>(cookie)->fd, static_cast<off_t>(*position), whence);
  if (reached < 0) return -1;
  *position = reached;
  return 0;
}

int closeDescriptor(void* cookie) {
  auto* descriptor = static_cast<Descriptor*>(cookie);
  const int result = descriptor->close == CloseDescriptor::Yes ? close(descriptor->fd) : 0;
  delete descriptor;
  return result;
}

}  // namespace

std::FILE* openStreamOutput(int fd, CloseDescriptor close) {
  auto* descriptor = new Descriptor{fd, close};
  std::FILE* stream = fopencookie(descriptor, "wb", {nullptr, writeAll, seekTo, closeDescriptor});
  if (!stream) delete descriptor;
  return stream;
}

}  // namespace lattice
