/*
 * Whole-number arithmetic that fits frame ends to a file's coarser delay unit.
 */
#include "frontends/export/timeline.hpp"

#include <numeric>

namespace lattice {

// With a cycle of 1330 and a unit of 690 the gcd is 10: 69 cycles last 133 units.
Ticks cyclesToComeOutEven(Ticks cycle, Ticks unit) { return unit / std::gcd(cycle, unit); }

Ticks DelayRounding::delayUntil(Ticks end) {
  Ticks delay = roundToUnits(end + added_, unit_) - shown_;
  if (delay < shortest_) {
    added_ += (shortest_ - delay) * unit_;
    delay = shortest_;
  }
  shown_ += delay;
  return delay;
}

}  // namespace lattice
