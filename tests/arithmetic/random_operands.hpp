#pragma once
// Seeded random Extended operands, shaped to reach the corners of the format:
// every binade from the denormals to the largest values, significands with
// few bits (ties) and with long runs of ones (carries), zeros of both signs,
// and partners close to a first operand (cancellation).

#include <cstdint>
#include <random>

#include "arithmetic/x87_bits.hpp"

namespace lattice::testing {

class RandomOperands {
 public:
  explicit RandomOperands(std::uint64_t seed) : random_(seed) {}

  long double any() {
    const std::uint64_t shape = below(16);
    const bool negative = below(2) != 0;
    if (shape == 0) return negative ? -0.0L : 0.0L;
    if (shape == 1) return make(negative, static_cast<int>(below(32767)), bits());       // any binade
    if (shape == 2) return make(negative, static_cast<int>(below(80)), bits());          // denormals and the smallest
    if (shape == 3) return make(negative, 32766 - static_cast<int>(below(80)), bits());  // the largest
    const int field = 16383 - 70 + static_cast<int>(below(141));
    if (shape == 4) return make(negative, field, sparse());
    if (shape == 5) return make(negative, field, ~sparse());
    return make(negative, field, bits());
  }

  // A partner for `a` within a few binades, often sharing its leading bits.
  long double near(long double a) {
    SoftExtended::Encoding e = encodingOf(a);
    const int field = e.signAndExponent & 0x7FFF;
    const int moved = field + static_cast<int>(below(5)) - 2;
    const std::uint64_t lowMask = (std::uint64_t{1} << below(64)) - 1;
    const std::uint64_t significand = e.significand ^ (bits() & lowMask);
    return make(below(2) != 0, moved < 0 ? 0 : (moved > 32766 ? 32766 : moved), significand);
  }

  // Uniform in [low, low + width), to 64 bits.
  long double uniform(long double low, long double width) {
    return low + width * std::ldexp(static_cast<long double>(bits()), -64);
  }

  std::uint64_t bits() { return random_(); }
  std::uint64_t below(std::uint64_t n) { return random_() % n; }

 private:
  // A significand with a handful of bits set.
  std::uint64_t sparse() {
    std::uint64_t s = 0;
    for (std::uint64_t n = below(4); n-- > 0;) s |= std::uint64_t{1} << below(64);
    return s;
  }

  // A valid x87 value: the integer bit is set exactly when the exponent field is not 0.
  static long double make(bool negative, int field, std::uint64_t significand) {
    const std::uint64_t integerBit = std::uint64_t{1} << 63;
    significand = field == 0 ? significand & ~integerBit : significand | integerBit;
    return hardware(SoftExtended::Encoding{static_cast<std::uint16_t>(field | (negative ? 0x8000 : 0)), significand});
  }

  std::mt19937_64 random_;
};

}  // namespace lattice::testing
