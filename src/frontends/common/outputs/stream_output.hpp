#pragma once
// A stdio stream over a pipe, FIFO, terminal, socket or device that a stop
// signal can always get out of: a reader that stops reading holds a plain
// write() for ever, and a signal that comes just before the write is not
// even seen. Here every write waits for room first, sleeping on the stop
// signals' wake pipe too, and writes no more than the room promised; once a
// signal has come, every write fails at once with EINTR.

#include <cstdio>

namespace lattice {

// The stream writes to `fd`, and closes it when closed itself only with
// CloseDescriptor::Yes (standard output stays open). Null on failure.
enum class CloseDescriptor { No, Yes };
std::FILE* openStreamOutput(int fd, CloseDescriptor close);

}  // namespace lattice
