/*
 * The constructor saves each signal's previous action and installs a handler that only stores the
 * signal's number, which received() reads. The saved actions go back once, through raiseAgain() or
 * else the destructor.
 */
#include "frontends/common/stop_signals.hpp"

#include <array>

namespace lattice {

namespace {

constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};
volatile std::sig_atomic_t receivedSignal = 0;

extern "C" void recordSignal(int signal) { receivedSignal = signal; }

}  // namespace

StopSignals::StopSignals() {
  receivedSignal = 0;
  struct sigaction action{};
  action.sa_handler = recordSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    sigaction(kSignals[i], nullptr, &previous_[i]);
    if (previous_[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &action, nullptr);
  }
}

StopSignals::~StopSignals() { restore(); }

int StopSignals::received() { return receivedSignal; }

void StopSignals::restore() {
  if (restored_) return;
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
  restored_ = true;
}

void StopSignals::raiseAgain() {
  const int signal = receivedSignal;
  // Restored first: raised while our own handler is in place, the signal would only be recorded
  // again.
  restore();
  if (signal != 0) std::raise(signal);
}

}  // namespace lattice
