#pragma once
// Signals while the terminal shows the picture. SIGINT, SIGTERM, SIGHUP and
// SIGWINCH are only noted, through a self-pipe that wakes the frontend's
// poll(); the frontend then ends the program or lays the picture out again.
// A crash signal (SIGSEGV and the like) cannot wait for that: its handler
// puts the terminal back on its own, with async-signal-safe calls only, and
// then lets the signal take its course. SIGPIPE is ignored meanwhile.

#include <signal.h>
#include <termios.h>

#include <string_view>

namespace lattice {

class SignalPipe {
 public:
  struct Received {
    bool end = false;      // SIGINT, SIGTERM or SIGHUP
    bool resized = false;  // SIGWINCH
  };

  // Installs the handlers; only one SignalPipe may exist at a time.
  SignalPipe();
  // Puts the previous handlers back.
  ~SignalPipe();
  SignalPipe(const SignalPipe&) = delete;
  SignalPipe& operator=(const SignalPipe&) = delete;

  // Readable when a signal has arrived.
  int fd() const { return readFd_; }
  // What arrived since the last call.
  Received drain();

  // What a crash writes to the terminal and the settings it restores there.
  // `reset` is copied (up to 63 bytes).
  static void armCrashRestore(int terminalFd, std::string_view reset, const termios& settings);
  static void disarmCrashRestore();

 private:
  int readFd_ = -1;
  int writeFd_ = -1;
};

}  // namespace lattice
