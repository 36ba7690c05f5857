// Sine and cosine of the software Extended, to within a hair of the correctly
// rounded result: the argument is reduced modulo pi/2 exactly enough that the
// remainder keeps well over 100 significant bits, the Taylor series of the
// remainder is summed in 128-bit fixed point, and the result is rounded once.

#include <array>
#include <cstdint>

#include "platform/extended_soft.hpp"
#include "platform/wide_arithmetic.hpp"
#include "platform/wide_float.hpp"

namespace lattice {
namespace {

// floor(2^128 / k!) to within one unit, in the fixed point of 128 fraction bits.
constexpr UInt128 inverseFactorial(int k) {
  UInt128 factorial = 1;
  for (int i = 2; i <= k; ++i) factorial *= static_cast<unsigned>(i);
  return ~UInt128{0} / factorial;
}

// Sixteen terms after the first: the next one is below 2^-128 for any
// remainder up to pi/4.
constexpr int kTerms = 16;

template <int first>
constexpr std::array<UInt128, kTerms + 1> seriesCoefficients() {
  std::array<UInt128, kTerms + 1> c{};
  for (int k = 1; k <= kTerms; ++k) c[static_cast<std::size_t>(k)] = inverseFactorial(2 * k + first);
  return c;
}
constexpr auto kSineCoefficients = seriesCoefficients<1>();    // 1/3!, 1/5!, ...
constexpr auto kCosineCoefficients = seriesCoefficients<0>();  // 1/2!, 1/4!, ...

// z * (c1 - z * (c2 - z * (...))) for z = r^2, all in [0, 1) fixed point; every
// partial sum stays positive because the terms fall by a factor of 20 or more.
UInt128 seriesTail(UInt128 z, const std::array<UInt128, kTerms + 1>& c) {
  UInt128 sum = c[kTerms];
  for (int k = kTerms - 1; k >= 1; --k) sum = c[static_cast<std::size_t>(k)] - multiplyHigh(z, sum);
  return multiplyHigh(z, sum);
}

// r^2 in fixed point, for a remainder of magnitude below 1.
UInt128 fixedSquare(const WideFloat& r) {
  const int shift = -(r.exponent + 1);
  const UInt128 fixed = shift >= 128 ? 0 : r.significand >> shift;
  return multiplyHigh(fixed, fixed);
}

// sin r = r * (1 - r^2/3! + ...), keeping the relative precision of r however small it is.
SoftExtended sineOfRemainder(const WideFloat& r) {
  const UInt128 tail = seriesTail(fixedSquare(r), kSineCoefficients);
  return SoftExtended::round(r.negative, r.exponent, r.significand - multiplyHigh(r.significand, tail), false);
}

// cos r = 1 - r^2/2! + ..., in [0.7, 1].
SoftExtended cosineOfRemainder(const WideFloat& r) {
  const UInt128 tail = seriesTail(fixedSquare(r), kCosineCoefficients);
  if (tail == 0) return SoftExtended(1);
  return SoftExtended::round(false, -1, UInt128{0} - tail, false);
}

// A 256-bit fixed-point number with 224 fraction bits, least significant limb first.
using Fixed256 = std::array<std::uint64_t, 4>;

// pi/2 to 224 fraction bits, rounded.
constexpr Fixed256 kHalfPi = {0x14CF98E804177D4CULL, 0x01B839A252049C11ULL, 0x42D18469898CC517ULL,
                              0x00000001921FB544ULL};
// floor(2/pi * 2^64), for choosing the multiple of pi/2 to take off.
constexpr std::uint64_t kTwoOverPi = 0xA2F9836E4E441529ULL;
// floor(pi/4 * 2^64): arguments up to this significand at exponent -1 need no reduction.
constexpr std::uint64_t kQuarterPi = 0xC90FDAA22168C234ULL;
constexpr int kFractionBits = 224;

std::uint64_t limb(const Fixed256& v, int index) {
  return index >= 0 && index < 4 ? v[static_cast<std::size_t>(index)] : 0;
}

// The 64 bits of v from bit `offset` upward; bits outside v read as zero.
std::uint64_t bitsFrom(const Fixed256& v, int offset) {
  const int index = offset >> 6;  // rounds towards minus infinity
  const int shift = offset & 63;
  const std::uint64_t low = limb(v, index) >> shift;
  const std::uint64_t high = shift == 0 ? 0 : limb(v, index + 1) << (64 - shift);
  return low | high;
}

struct Reduced {
  WideFloat remainder;  // in [-pi/4, pi/4], give or take rounding of the quotient
  unsigned quadrant;    // the multiple of pi/2 taken off, modulo 4
};

// |x| = significand * 2^(exponent - 63) with the integer bit set and |x| <= 2^31.
Reduced reduce(std::uint64_t significand, int exponent) {
  if (exponent < -1 || (exponent == -1 && significand <= kQuarterPi)) {
    return {{false, exponent, static_cast<UInt128>(significand) << 64}, 0};
  }
  // n = round(|x| * 2/pi); an error in the last place of the estimate can only
  // pick the other neighbour of a remainder of about pi/4, which the series
  // handles just as well.
  const UInt128 scaled = static_cast<UInt128>(significand) * kTwoOverPi;  // |x| * 2/pi * 2^(127 - exponent)
  const std::uint64_t n = static_cast<std::uint64_t>(((scaled >> (126 - exponent)) + 1) >> 1);

  // |x| - n * pi/2, exactly but for the rounding of pi/2 at 2^-225.
  Fixed256 x{};
  const int position = exponent - 63 + kFractionBits;  // of the significand's lowest bit
  x[static_cast<std::size_t>(position >> 6)] = significand << (position & 63);
  if ((position & 63) != 0 && (position >> 6) + 1 < 4) {
    x[static_cast<std::size_t>((position >> 6) + 1)] = significand >> (64 - (position & 63));
  }
  Fixed256 difference{};
  UInt128 carry = 0;
  std::uint64_t borrow = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const UInt128 product = static_cast<UInt128>(kHalfPi[i]) * n + carry;
    carry = product >> 64;
    const std::uint64_t subtrahend = static_cast<std::uint64_t>(product);
    const std::uint64_t partial = x[i] - subtrahend;
    const std::uint64_t nextBorrow = (x[i] < subtrahend) || (partial < borrow) ? 1 : 0;
    difference[i] = partial - borrow;
    borrow = nextBorrow;
  }
  const bool negative = borrow != 0;
  if (negative) {  // two's complement
    std::uint64_t add = 1;
    for (std::uint64_t& word : difference) {
      word = ~word + add;
      add = (add != 0 && word == 0) ? 1 : 0;
    }
  }
  int top = -1;
  for (int i = 3; i >= 0 && top < 0; --i) {
    if (difference[static_cast<std::size_t>(i)] != 0) {
      top = i * 64 + 63 - std::countl_zero(difference[static_cast<std::size_t>(i)]);
    }
  }
  const auto quadrant = static_cast<unsigned>(n & 3);
  if (top < 0) return {{}, quadrant};
  const int low = top - 127;
  const UInt128 wide = (static_cast<UInt128>(bitsFrom(difference, low + 64)) << 64) | bitsFrom(difference, low);
  return {{negative, top - kFractionBits, wide}, quadrant};
}

// sin or cos of |x|, with the quadrant's exchange and sign: quadrant 1 turns
// sin into cos and cos into -sin, and so on around the circle.
SoftExtended trigOfMagnitude(SoftExtended a, unsigned quadrantShift) {
  const int leading = std::countl_zero(a.significand());
  const std::uint64_t significand = a.significand() << leading;
  const int exponent = a.exponent() - leading;
  // Beyond 2^31 the x87 method gives up.
  if (exponent > 31 || (exponent == 31 && significand > (std::uint64_t{1} << 63))) {
    raiseRunTimeError(RunTimeFault::IllegalFunctionCall);
  }
  const Reduced reduced = reduce(significand, exponent);
  const unsigned quadrant = (reduced.quadrant + quadrantShift) & 3;
  if (reduced.remainder.significand == 0)
    return (quadrant & 1) != 0 ? SoftExtended(quadrant == 1 ? 1 : -1) : SoftExtended(0);
  const SoftExtended value =
      (quadrant & 1) != 0 ? cosineOfRemainder(reduced.remainder) : sineOfRemainder(reduced.remainder);
  return quadrant >= 2 ? -value : value;
}

}  // namespace

SoftExtended sin(SoftExtended a) {
  if (a.significand() == 0) return a;
  const SoftExtended magnitude = trigOfMagnitude(abs(a), 0);
  return a.negative() ? -magnitude : magnitude;
}

SoftExtended cos(SoftExtended a) {
  if (a.significand() == 0) return SoftExtended(1);
  return trigOfMagnitude(abs(a), 1);  // cos t = sin(t + pi/2)
}

}  // namespace lattice
