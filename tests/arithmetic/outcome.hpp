#pragma once
// The result of one arithmetic operation as both paths can produce it: the
// bits of a value, or the run-time fault that stopped the program.

#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <type_traits>

#include "arithmetic/x87_bits.hpp"
#include "platform/run_time_error.hpp"

namespace lattice::testing {

struct Outcome {
  std::optional<RunTimeFault> fault;
  UInt128 bits = 0;  // an Extended as sign, exponent and significand; a float, double or integer as itself
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

inline UInt128 packed(SoftExtended::Encoding e) {
  return (static_cast<UInt128>(e.signAndExponent) << 64) | e.significand;
}

inline Outcome valueOutcome(SoftExtended::Encoding e) { return {std::nullopt, packed(e)}; }
inline Outcome faultOutcome(RunTimeFault fault) { return {fault, 0}; }

// Runs one operation of the software path.
template <typename Operation>
Outcome softOutcome(Operation operation) {
  try {
    const auto result = operation();
    if constexpr (std::is_same_v<decltype(result), const SoftExtended>) {
      return valueOutcome(result.encoding());
    } else {
      return {std::nullopt, static_cast<UInt128>(result)};
    }
  } catch (const RunTimeError& error) {
    return faultOutcome(error.fault);
  }
}

// A result of the hardware: anything but a finite number is the overflow that
// the x87 path reports.
inline Outcome hardwareOutcome(long double result) {
  if (!std::isfinite(result)) return faultOutcome(RunTimeFault::Overflow);
  return valueOutcome(encodingOf(result));
}

inline std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  if (o.fault) return out << "fault " << faultMessage(*o.fault);
  return out << std::hex << "0x" << static_cast<std::uint64_t>(o.bits >> 64) << ':'
             << static_cast<std::uint64_t>(o.bits) << std::dec;
}

}  // namespace lattice::testing
