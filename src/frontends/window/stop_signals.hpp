#pragma once
// SIGINT, SIGTERM and SIGHUP end a window run cleanly: the handler only
// records the signal, and the window's event loop, which never sleeps
// longer than kStopSignalLatency at a time, ends the program when it sees it.

#include <chrono>

namespace lattice {

inline constexpr std::chrono::milliseconds kStopSignalLatency{50};

class StopSignals {
 public:
  // Installs the handlers; the previous ones come back on destruction.
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  bool received() const;
};

}  // namespace lattice
