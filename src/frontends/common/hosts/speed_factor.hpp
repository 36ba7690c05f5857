#pragma once
// The speed factor of a paced run, one rule for the command line's --speed
// and the web page's #speed=: a decimal number (decimal_number.hpp) within
// the bounds below.

#include <optional>
#include <string_view>

#include "frontends/common/hosts/decimal_number.hpp"

namespace lattice {

// At a hundredth a drawing step takes 1.9 s and a playback frame 2.5 s, so
// that a key still ends the run within a few seconds; any slower looks
// frozen. Above a thousand the pace is finer
// than any display can show.
inline constexpr double kSlowestSpeed = 0.01;
inline constexpr double kFastestSpeed = 1000;
// What a refusal asks for: the two bounds above.
inline constexpr std::string_view kSpeedRange = "a factor from 0.01 up to 1000";

inline bool isSpeedFactor(double speed) { return speed >= kSlowestSpeed && speed <= kFastestSpeed; }

inline std::optional<double> parseSpeedFactor(std::string_view text) {
  double speed = 0;
  if (!parseDecimalNumber(text, speed) || !isSpeedFactor(speed)) return std::nullopt;
  return speed;
}

}  // namespace lattice
