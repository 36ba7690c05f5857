/*
 * Sets a flag on a stop signal, which received() polls, for as long as a StopSignals object lives.
 * The flag and the saved actions are shared by the whole process, so two objects must not overlap.
 */
#include "frontends/window/stop_signals.hpp"

#include <array>
#include <csignal>

namespace lattice {

namespace {

constexpr std::array<int, 3> kStopSignals = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t stopRequested = 0;
std::array<struct sigaction, kStopSignals.size()> previousActions;

extern "C" void recordStopSignal(int) { stopRequested = 1; }

}  // namespace

StopSignals::StopSignals() {
  // Cleared before the handlers go in, so that a signal during installation still counts.
  stopRequested = 0;
  struct sigaction action {};
  action.sa_handler = recordStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a sleeping system call wakes up at once
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) sigaction(kStopSignals[i], &action, &previousActions[i]);
}

StopSignals::~StopSignals() {
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) sigaction(kStopSignals[i], &previousActions[i], nullptr);
}

bool StopSignals::received() const { return stopRequested != 0; }

}  // namespace lattice
