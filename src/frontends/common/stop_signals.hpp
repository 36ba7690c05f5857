#pragma once
// SIGINT, SIGTERM and SIGHUP, caught so that a run ends cleanly: the handler
// only records the signal, and the frontend, which never sleeps longer than
// kStopSignalLatency at a time, acts on it at its next look. A signal that
// the caller ignores (nohup, a background job) stays ignored.

#include <chrono>
#include <csignal>

namespace lattice {

inline constexpr std::chrono::milliseconds kStopSignalLatency{50};

class StopSignals {
 public:
  // Installs the handlers, without SA_RESTART, so that a sleeping system call
  // wakes up at once; the previous ones come back on destruction.
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The signal received, 0 while none came.
  static int received();
  // Puts the previous handlers back and sends the received signal again, so
  // that the caller's parent sees how the run ended.
  void raiseAgain();

 private:
  void restore();

  struct sigaction previous_[3]{};
  bool restored_ = false;
};

}  // namespace lattice
