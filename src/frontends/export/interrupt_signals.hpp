#pragma once
// SIGINT, SIGTERM and SIGHUP during an export: instead of dying with a
// temporary file beside the target, the export notices the signal at its
// next step, removes what it wrote and then ends by the same signal, so the
// caller still sees how it ended.

#include <csignal>

namespace lattice {

class InterruptSignals {
 public:
  // Catches the three signals until destroyed.
  InterruptSignals();
  ~InterruptSignals();
  InterruptSignals(const InterruptSignals&) = delete;
  InterruptSignals& operator=(const InterruptSignals&) = delete;

  // The signal received, 0 while none came.
  static int received();
  // Puts the previous handlers back and sends the received signal again.
  void raiseAgain();

 private:
  struct sigaction previous_[3]{};
  bool restored_ = false;
  void restore();
};

}  // namespace lattice
