#include "platform/extended_soft.hpp"

#include <cmath>
#include <limits>
#include <utility>

#include "platform/wide_arithmetic.hpp"

namespace lattice {
namespace {

constexpr int kExponentBias = 16383;

// The top bit of a nonzero value that is known to sit at bit 63 after
// normalising, with the exponent moved to match.
struct Normalised {
  std::uint64_t significand;
  int exponent;
};

Normalised normalised(SoftExtended a) {
  const int leading = std::countl_zero(a.significand());
  return {a.significand() << leading, a.exponent() - leading};
}

// The store to an IEEE binary format of `precision` significant bits, to
// nearest even, with subnormal results: the bits of the magnitude, and
// whether the rounded magnitude is beyond the largest finite value.
struct BinaryStore {
  std::uint64_t magnitudeBits;
  bool overflow;
};

template <int precision, int exponentBits>
BinaryStore storeToBinary(SoftExtended a) {
  constexpr int bias = (1 << (exponentBits - 1)) - 1;
  constexpr int minExponent = 1 - bias;
  constexpr std::uint64_t infinityField = (std::uint64_t{1} << exponentBits) - 1;
  if (a.significand() == 0) return {0, false};
  const Normalised n = normalised(a);
  if (n.exponent > bias) return {0, true};
  // Bits of the significand that do not fit; more of them below the normal range.
  int dropped = 64 - precision;
  if (n.exponent < minExponent) dropped += minExponent - n.exponent;
  if (dropped > 64) return {0, false};  // below half the smallest subnormal
  const std::uint64_t kept = dropped == 64 ? 0 : n.significand >> dropped;
  const std::uint64_t rest = dropped == 64 ? n.significand : n.significand & ((std::uint64_t{1} << dropped) - 1);
  const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
  const std::uint64_t rounded = kept + ((rest > half || (rest == half && (kept & 1) != 0)) ? 1 : 0);
  // A subnormal has exponent field 0 and no hidden bit; a normal value's
  // hidden bit adds one to the field below it, so a carry out of the
  // significand moves to the next binade by itself.
  const std::uint64_t bits = n.exponent < minExponent
                                 ? rounded
                                 : (static_cast<std::uint64_t>(n.exponent + bias - 1) << (precision - 1)) + rounded;
  return {bits, (bits >> (precision - 1)) >= infinityField};
}

// The whole number nearest to a, ties to even, if its magnitude is at most
// `limit`; otherwise the conversion is invalid.
std::uint64_t roundedMagnitude(SoftExtended a, std::uint64_t limit) {
  if (a.significand() == 0 || a.exponent() < -1) return 0;  // below one half
  if (a.exponent() >= 63) raiseRunTimeError(RunTimeFault::Overflow);
  const int dropped = 63 - a.exponent();  // 1 to 64
  const std::uint64_t kept = dropped == 64 ? 0 : a.significand() >> dropped;
  const std::uint64_t rest = dropped == 64 ? a.significand() : a.significand() & ((std::uint64_t{1} << dropped) - 1);
  const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
  const std::uint64_t rounded = kept + ((rest > half || (rest == half && (kept & 1) != 0)) ? 1 : 0);
  if (rounded > limit) raiseRunTimeError(RunTimeFault::Overflow);
  return rounded;
}

template <typename Int>
Int roundToInteger(SoftExtended a) {
  using Limits = std::numeric_limits<Int>;
  const auto most = static_cast<std::uint64_t>(Limits::max());
  const std::uint64_t magnitude = roundedMagnitude(a, a.negative() ? most + 1 : most);
  return a.negative() ? static_cast<Int>(-static_cast<std::int64_t>(magnitude)) : static_cast<Int>(magnitude);
}

// The integer square root of a value in [2^126, 2^128): floor(sqrt(m)).
std::uint64_t integerSquareRoot(UInt128 m) {
  // A binary64 estimate is within a few thousand of the root; one Newton step
  // brings it within one, and the exact checks below settle the last unit.
  const double estimate = std::sqrt(static_cast<double>(m));
  std::uint64_t root = estimate >= 18446744073709551615.0 ? ~std::uint64_t{0} : static_cast<std::uint64_t>(estimate);
  const UInt128 step = (static_cast<UInt128>(root) + m / root) >> 1;
  root = step > ~std::uint64_t{0} ? ~std::uint64_t{0} : static_cast<std::uint64_t>(step);
  while (static_cast<UInt128>(root) * root > m) --root;
  while (root != ~std::uint64_t{0} && static_cast<UInt128>(root + 1) * (root + 1) <= m) ++root;
  return root;
}

}  // namespace

SoftExtended SoftExtended::round(bool negative, int exponent, UInt128 wide, bool sticky) {
  if (wide == 0) return zero(negative);  // callers pass no lone sticky bit
  const int leading = countLeadingZeros(wide);
  wide <<= leading;
  exponent -= leading;
  if (exponent < kMinExponent) {
    const int shift = kMinExponent - exponent;
    if (shift >= 128) {
      sticky = true;
      wide = 0;
    } else {
      sticky = sticky || (wide << (128 - shift)) != 0;
      wide >>= shift;
    }
    exponent = kMinExponent;
  }
  std::uint64_t significand = high(wide);
  const std::uint64_t low = static_cast<std::uint64_t>(wide);
  const bool roundBit = (low >> 63) != 0;
  const bool below = (low << 1) != 0 || sticky;
  if (roundBit && (below || (significand & 1) != 0)) {
    ++significand;
    if (significand == 0) {  // carried into the next binade
      significand = std::uint64_t{1} << 63;
      ++exponent;
    }
  }
  if (exponent > kMaxExponent) raiseRunTimeError(RunTimeFault::Overflow);
  if (significand == 0) return zero(negative);
  return SoftExtended(negative, exponent, significand);
}

SoftExtended operator+(SoftExtended a, SoftExtended b) {
  if (b.significand_ == 0) {
    // Round to nearest: -0 + -0 is -0, every other sum with a zero keeps the other operand.
    return a.significand_ == 0 ? SoftExtended::zero(a.negative_ && b.negative_) : a;
  }
  if (a.significand_ == 0) return b;
  if (a.exponent_ < b.exponent_ || (a.exponent_ == b.exponent_ && a.significand_ < b.significand_)) std::swap(a, b);
  // Both significands sit two bits below the top of 128, leaving room for a
  // carry; bits of the smaller one shifted out are kept as a sticky bit in
  // the lowest place, far below the rounding position.
  const UInt128 larger = static_cast<UInt128>(a.significand_) << 62;
  UInt128 smaller = static_cast<UInt128>(b.significand_) << 62;
  const int distance = a.exponent_ - b.exponent_;
  if (distance >= 126) {
    smaller = 1;
  } else if (distance > 0) {
    const bool lost = (smaller << (128 - distance)) != 0;
    smaller = (smaller >> distance) | (lost ? 1 : 0);
  }
  const UInt128 sum = a.negative_ == b.negative_ ? larger + smaller : larger - smaller;
  if (sum == 0) return SoftExtended::zero(false);  // x - x is +0 when rounding to nearest
  return SoftExtended::round(a.negative_, a.exponent_ + 2, sum, false);
}

SoftExtended operator*(SoftExtended a, SoftExtended b) {
  const bool negative = a.negative_ != b.negative_;
  if (a.significand_ == 0 || b.significand_ == 0) return SoftExtended::zero(negative);
  const UInt128 product = static_cast<UInt128>(a.significand_) * b.significand_;
  return SoftExtended::round(negative, a.exponent_ + b.exponent_ + 1, product, false);
}

SoftExtended operator/(SoftExtended a, SoftExtended b) {
  if (b.significand_ == 0) {
    // 0 / 0 is an invalid operation, reported as an overflow.
    raiseRunTimeError(a.significand_ == 0 ? RunTimeFault::Overflow : RunTimeFault::DivisionByZero);
  }
  const bool negative = a.negative_ != b.negative_;
  if (a.significand_ == 0) return SoftExtended::zero(negative);
  const Normalised n = normalised(a);
  const Normalised d = normalised(b);
  // 64 or 65 quotient bits, then 62 more from the remainder; whatever is
  // left over only decides the sticky bit.
  const UInt128 dividend = static_cast<UInt128>(n.significand) << 64;
  const UInt128 quotient = dividend / d.significand;
  const UInt128 remainder = (dividend % d.significand) << 62;
  const UInt128 more = remainder / d.significand;
  const bool sticky = remainder % d.significand != 0;
  return SoftExtended::round(negative, n.exponent - d.exponent + 1, (quotient << 62) | more, sticky);
}

SoftExtended sqrt(SoftExtended a) {
  if (a.significand_ == 0) return a;  // the square root of -0 is -0
  if (a.negative_) raiseRunTimeError(RunTimeFault::IllegalFunctionCall);
  const Normalised n = normalised(a);
  // a = radicand * 2^(2 * half) with the radicand in [2^126, 2^128).
  const int power = n.exponent - 63 - 64;
  const bool odd = (power & 1) != 0;
  const UInt128 radicand = static_cast<UInt128>(n.significand) << (odd ? 63 : 64);
  const int half = (odd ? power + 1 : power) / 2;
  const std::uint64_t root = integerSquareRoot(radicand);
  const UInt128 excess = radicand - static_cast<UInt128>(root) * root;
  // The exact root is never halfway between two integers: it lies above
  // root + 1/2 exactly when the excess is greater than root.
  const UInt128 fraction = excess > root ? (UInt128{3} << 62) : (excess != 0 ? UInt128{1} : UInt128{0});
  return SoftExtended::round(false, half + 63, (static_cast<UInt128>(root) << 64) | fraction, false);
}

float SoftExtended::roundToFloat() const {
  const BinaryStore stored = storeToBinary<24, 8>(*this);
  if (stored.overflow) raiseRunTimeError(RunTimeFault::Overflow);
  const auto bits = static_cast<std::uint32_t>(stored.magnitudeBits) | (negative_ ? 0x80000000u : 0u);
  return bit_cast<float>(bits);
}

double SoftExtended::roundToDouble() const {
  const BinaryStore stored = storeToBinary<53, 11>(*this);
  const std::uint64_t magnitude = stored.overflow ? 0x7FF0000000000000ull : stored.magnitudeBits;
  return bit_cast<double>(magnitude | (negative_ ? 0x8000000000000000ull : 0));
}

std::int32_t SoftExtended::roundToInt32() const { return roundToInteger<std::int32_t>(*this); }
std::int16_t SoftExtended::roundToInt16() const { return roundToInteger<std::int16_t>(*this); }

SoftExtended::Encoding SoftExtended::encoding() const {
  const bool normal = (significand_ >> 63) != 0;
  const auto field = static_cast<std::uint16_t>(normal ? exponent_ + kExponentBias : 0);
  return {static_cast<std::uint16_t>(field | (negative_ ? 0x8000u : 0u)), significand_};
}

SoftExtended SoftExtended::fromEncoding(Encoding encoding) {
  const bool negative = (encoding.signAndExponent & 0x8000u) != 0;
  const int field = encoding.signAndExponent & 0x7FFF;
  if (field == 0x7FFF) raiseRunTimeError(RunTimeFault::Overflow);  // infinity or NaN
  if (encoding.significand == 0) return zero(negative);
  const bool integerBit = (encoding.significand >> 63) != 0;
  if (integerBit != (field != 0)) raiseRunTimeError(RunTimeFault::Overflow);  // not a value the x87 computes
  // A denormal has field 0 but the scale of field 1.
  return SoftExtended(negative, field == 0 ? kMinExponent : field - kExponentBias, encoding.significand);
}

}  // namespace lattice
