#pragma once
// The real-time cost of the modelled operations, shared by the window, the
// terminal and the web page (and the export's timeline). The original ran as
// fast as its hardware let it: a page copy onto the visible page was the slow
// part, and the playback wait a busy loop. We give those two operations a
// fixed cost and sleep through it.
//
// This is where the pace's figures come from: --help derives them from the
// constants below, and a test (PaceFigures) works out from them the figures
// that the notes of docs/ and the manual page quote.
//
// A page copy is the cost of a drawing step, so the build-up (one copy a
// step, kBuildUpSeconds) already animates smoothly while it builds. A wait
// pass is a fraction of a copy chosen so that at the starting frameDelay the
// wait is a third of a copy, and the copy takes three quarters of a frame
// (kStartingFrameSeconds). A key pressed during the copy reaches the first
// poll of the next frame (arrows and Esc act); one pressed during the wait
// reaches the second poll (Enter acts). So Esc works on the first press about
// three times in four at the start, less once playback has been slowed down.

#include <chrono>

#include "app/program.hpp"
#include "scene/scene.hpp"

namespace lattice {

struct PaceSettings {
  double speed = 1.0;        // multiplies the pace: 2 runs twice as fast
  bool fastDrawing = false;  // the drawing steps cost nothing
};

class Pace {
 public:
  using Duration = std::chrono::duration<double>;
  static constexpr double kPageCopySeconds = 0.019;
  static constexpr double kWaitPassesPerPageCopy = 69;
  static constexpr double kWaitPassSeconds = kPageCopySeconds / kWaitPassesPerPageCopy;

  // At the normal speed: a playback frame at the starting frameDelay (a whole
  // number of passes), and the complete build-up.
  static constexpr double kStartingFrameSeconds = kPageCopySeconds + kStartingFrameDelay * kWaitPassSeconds;
  static constexpr double kBuildUpSeconds = static_cast<double>(kSceneCommits) * kPageCopySeconds;

  explicit Pace(PaceSettings settings) : settings_(settings) {}

  Duration commitCost() const { return Duration(settings_.fastDrawing ? 0.0 : kPageCopySeconds / settings_.speed); }
  Duration frameCopyCost() const { return Duration(kPageCopySeconds / settings_.speed); }
  Duration waitCost(double passes) const { return Duration(passes * kWaitPassSeconds / settings_.speed); }

 private:
  PaceSettings settings_;
};

// A schedule against the monotonic clock: each modelled cost moves the
// deadline on, and the frontend sleeps until it. When the machine falls
// behind (a stalled window, a slow terminal), the lag is dropped instead of
// being caught up in a burst.
class PaceSchedule {
 public:
  using Clock = std::chrono::steady_clock;

  // Moves the deadline on by `cost` from the later of the last deadline and
  // now; returns the new deadline.
  Clock::time_point advance(Pace::Duration cost, Clock::time_point now = Clock::now()) {
    if (deadline_ < now) deadline_ = now;
    // frameDelay has no upper bound: a wait can outlast any clock. A century
    // is forever enough and keeps the deadline representable.
    constexpr double kLongestWaitSeconds = 100.0 * 365.25 * 24 * 3600;
    const Pace::Duration bounded(cost.count() < kLongestWaitSeconds ? cost.count() : kLongestWaitSeconds);
    deadline_ += std::chrono::duration_cast<Clock::duration>(bounded);
    return deadline_;
  }
  Clock::time_point deadline() const { return deadline_; }

 private:
  Clock::time_point deadline_{};
};

}  // namespace lattice
