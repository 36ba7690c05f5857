/*
 * Records the latest of three signals in one process-wide flag for the export to poll, and keeps
 * the caller's handlers to reinstate afterwards.
 */
#include "frontends/export/interrupt_signals.hpp"

#include <array>

namespace lattice {

namespace {

constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};
// A type that a handler may write while other code reads it.
volatile std::sig_atomic_t gReceived = 0;

void noteSignal(int signal) { gReceived = signal; }

}  // namespace

InterruptSignals::InterruptSignals() {
  gReceived = 0;
  struct sigaction action{};
  action.sa_handler = noteSignal;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    sigaction(kSignals[i], nullptr, &previous_[i]);
    // A signal the caller ignores (nohup, a background job) stays ignored.
    if (previous_[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &action, nullptr);
  }
}

InterruptSignals::~InterruptSignals() { restore(); }

int InterruptSignals::received() { return gReceived; }

void InterruptSignals::restore() {
  // After raiseAgain, the destructor's call does nothing.
  if (restored_) return;
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
  restored_ = true;
}

void InterruptSignals::raiseAgain() {
  const int signal = gReceived;
  // Must precede the raise: noteSignal, still installed, would merely set the flag again.
  restore();
  if (signal != 0) std::raise(signal);
}

}  // namespace lattice
