#pragma once
// The export's timeline in whole ticks of 1/69,000 s. The page copy (19 ms)
// and the playback wait's pass (a 69th of a copy) are whole numbers of
// ticks, and so are a GIF hundredth and a millisecond, so frame boundaries
// are exact and each file's rounding is done once, where its delays are
// written.

#include <cstdint>

#include "frontends/common/hosts/pace.hpp"

namespace lattice {

using Ticks = std::int64_t;

inline constexpr Ticks kTicksPerSecond = 69000;
inline constexpr Ticks kTicksPerMillisecond = kTicksPerSecond / 1000;
inline constexpr Ticks kTicksPerHundredth = kTicksPerSecond / 100;
inline constexpr Ticks kWaitPassTicks = 19;
inline constexpr Ticks kPageCopyTicks = 69 * kWaitPassTicks;
static_assert(Pace::kPageCopySeconds == static_cast<double>(kPageCopyTicks) / kTicksPerSecond &&
                  Pace::kPageCopySeconds / Pace::kWaitPassSeconds == 69.0,
              "the ticks are the pace's page copy and wait pass");

// A playback frame: the page copy and `passes` passes of the wait.
inline Ticks playbackFrameTicks(double passes) { return kPageCopyTicks + static_cast<Ticks>(passes) * kWaitPassTicks; }

// `ticks` in whole `unit`s, to the nearest, halves up.
inline Ticks roundToUnits(Ticks ticks, Ticks unit) { return (2 * ticks + unit) / (2 * unit); }

// The fewest whole cycles of `cycle` ticks that last a whole number of
// `unit`s.
Ticks cyclesToComeOutEven(Ticks cycle, Ticks unit);

// Delays in a file's unit (GIF hundredths, WebP milliseconds) that carry
// each frame's rounding on to the next, so that every frame ends as near to
// its moment as the unit allows and the animation keeps the program's pace.
// A delay below `shortest` is raised to it (browsers show shorter ones
// slower than written); the time added that way is not taken back from the
// frames after it.
class DelayRounding {
 public:
  DelayRounding(Ticks unit, Ticks shortest) : unit_(unit), shortest_(shortest) {}

  // The delay of the next frame, which ends at `end`.
  Ticks delayUntil(Ticks end);
  // The end of the frames so far, in units.
  Ticks shown() const { return shown_; }

 private:
  Ticks unit_;
  Ticks shortest_;
  Ticks shown_ = 0;  // units
  Ticks added_ = 0;  // ticks added by raised delays
};

}  // namespace lattice
