#pragma once
// What a wait on Windows needs of the stop signals (stop_signals.hpp) beside
// its own handles: the event that a console control event sets.

#include <windows.h>

namespace lattice {

// Set once a control event has come, until StopSignals::drainWake(); null
// before the first StopSignals.
HANDLE stopSignalsWakeEvent();

}  // namespace lattice
