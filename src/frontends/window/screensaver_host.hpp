#pragma once
// The Host of a screensaver run: the window run's host, drawing into an
// adopted window, with what a screensaver does differently. The text screen
// (the terminal the daemon was started from, if any) is left alone; the
// picture follows the adopted window's size; no key is asked for, not even
// by a run-time error report; and once playback has run for the restart
// time, the drawing starts over (DrawingRestart leaves the program).

#include <chrono>

#include "frontends/window/adopted_window.hpp"
#include "frontends/window/window_host.hpp"
#include "platform/host.hpp"

namespace lattice {

struct DrawingRestart {};

class ScreensaverHost final : public Host {
 public:
  using Clock = PaceSchedule::Clock;

  ScreensaverHost(WindowHost& window, AdoptedWindow& adopted, Clock::duration restartAfter)
      : window_(window), adopted_(adopted), restartAfter_(restartAfter) {}

  void printLine(std::string_view) override {}
  void clear() override {}
  void collectKeys(TypeAheadBuffer& buffer, std::uint64_t pollNumber) override;

  void programStarting(const DisplaySurface& display) override { window_.programStarting(display); }
  void stepCommitted(std::uint64_t commitNumber) override;
  bool playbackStarting() override;
  void frameShown(Single frameDelay) override;
  void waitPasses(double passes) override;

  void writeStandardOutput(std::string_view text) override { window_.writeStandardOutput(text); }
  bool consoleIsInteractive() override { return false; }

 private:
  // Throws ProgramEnd once the adopted window is gone.
  void followWindow();

  WindowHost& window_;
  AdoptedWindow& adopted_;
  Clock::duration restartAfter_;
  Clock::time_point playbackStart_{};
};

}  // namespace lattice
