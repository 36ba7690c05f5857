#pragma once
// The Host of a screensaver run: the window run's host, drawing into an
// adopted window, with what a screensaver does differently. The text screen
// (the terminal the daemon was started from, if any) is left alone; the
// picture follows the adopted window's size; no key is asked for, not even
// by a run-time error report; and once playback has run for the restart
// time, the run ends as any other does (ProgramEnd) and restartDue() tells
// the screensaver to start the drawing over.

#include <chrono>

#include "frontends/window/adopted_window.hpp"
#include "frontends/window/window_host.hpp"
#include "platform/host.hpp"

namespace lattice {

class ScreensaverHost final : public Host {
 public:
  using Clock = PaceSchedule::Clock;

  ScreensaverHost(WindowHost& window, AdoptedWindow& adopted, Clock::duration restartAfter)
      : window_(window), adopted_(adopted), restartAfter_(restartAfter) {}

  void printLine(std::string_view) override {}
  void clear() override {}
  void collectKeys(TypeAheadBuffer& buffer, std::uint64_t pollNumber) override;

  void programStarting(DisplaySurface& display, TypeAheadBuffer& typeAhead) override {
    window_.programStarting(display, typeAhead);
  }
  void stepCommitted(std::uint64_t commitNumber) override;
  bool playbackStarting() override;
  void frameShown(Single frameDelay) override;
  void waitPasses(double passes) override;

  void writeStandardOutput(std::string_view text) override { window_.writeStandardOutput(text); }
  bool consoleIsInteractive() override { return false; }

  // True when the run ended because playback had run for the restart time.
  bool restartDue() const { return restartDue_; }

 private:
  // Throws ProgramEnd once the adopted window is gone.
  void followWindow();

  WindowHost& window_;
  AdoptedWindow& adopted_;
  Clock::duration restartAfter_;
  Clock::time_point playbackStart_{};
  bool restartDue_ = false;
};

}  // namespace lattice
