#pragma once
// Extended in software, for machines without an x87: the double-extended
// format kept as a sign, an exponent and a 64-bit significand with an
// explicit integer bit, and every operation done on 64- and 128-bit integers
// (UInt128).
// Each operation rounds its exact result once, to 64 significant bits, to
// nearest even, exactly as the x87 does with its precision control at 64
// bits, so both paths draw the same picture.
//
// As on the x87 path, an operation whose result is not a finite number ends
// the program with the run-time error; nothing else ever sees an infinity or
// a NaN, so the type has no representation for them.

#include <cstdint>

#include "platform/bit_cast.hpp"
#include "platform/run_time_error.hpp"
#include "platform/uint128.hpp"

namespace lattice {

class SoftExtended {
 public:
  // The x87 memory image of a value: sign and biased exponent, significand.
  struct Encoding {
    std::uint16_t signAndExponent;
    std::uint64_t significand;
  };

  // value = significand * 2^(exponent - 63); a zero has significand 0.
  static constexpr int kMinExponent = -16382;  // below it the significand loses its integer bit
  static constexpr int kMaxExponent = 16383;

  constexpr SoftExtended() = default;
  constexpr SoftExtended(int value) : SoftExtended(fromInteger(value)) {}  // exact
  constexpr SoftExtended(float value) : SoftExtended(fromBinary<24, 8>(bit_cast<std::uint32_t>(value))) {}
  SoftExtended(double) = delete;  // a double literal is never what the arithmetic means
  static constexpr SoftExtended fromDouble(double value) { return fromBinary<53, 11>(bit_cast<std::uint64_t>(value)); }

  friend SoftExtended operator+(SoftExtended a, SoftExtended b);
  friend SoftExtended operator-(SoftExtended a, SoftExtended b) { return a + -b; }
  friend SoftExtended operator*(SoftExtended a, SoftExtended b);
  friend SoftExtended operator/(SoftExtended a, SoftExtended b);
  friend SoftExtended operator-(SoftExtended a) { return SoftExtended(!a.negative_, a.exponent_, a.significand_); }
  friend SoftExtended abs(SoftExtended a) { return SoftExtended(false, a.exponent_, a.significand_); }
  friend SoftExtended sqrt(SoftExtended a);
  friend SoftExtended sin(SoftExtended a);
  friend SoftExtended cos(SoftExtended a);
  friend SoftExtended atan(SoftExtended a);

  friend bool operator==(SoftExtended a, SoftExtended b) { return compare(a, b) == 0; }
  friend bool operator<(SoftExtended a, SoftExtended b) { return compare(a, b) < 0; }
  friend bool operator>(SoftExtended a, SoftExtended b) { return compare(a, b) > 0; }
  friend bool operator<=(SoftExtended a, SoftExtended b) { return compare(a, b) <= 0; }
  friend bool operator>=(SoftExtended a, SoftExtended b) { return compare(a, b) >= 0; }

  // A store into a Single: one rounding to 24 bits; subnormals and zero are
  // kept silently, a magnitude beyond the largest Single is an overflow.
  float roundToFloat() const;
  // Like the x87 store to a double: a magnitude beyond its range gives an
  // infinity rather than an error.
  double roundToDouble() const;
  // Conversions to integers round to nearest, ties to even; out of range is
  // an invalid operation, reported as an overflow.
  std::int32_t roundToInt32() const;
  std::int16_t roundToInt16() const;

  bool negative() const { return negative_; }
  int exponent() const { return exponent_; }
  std::uint64_t significand() const { return significand_; }
  Encoding encoding() const;
  static SoftExtended fromEncoding(Encoding encoding);

  // The one rounding of every operation: the exact value
  // (-1)^negative * wide * 2^(exponent - 127), plus a nonzero fraction of the
  // last bit of `wide` when `sticky`, rounded to 64 bits, to nearest even.
  // Results below the normal range lose precision the way x87 denormals do;
  // results beyond the range stop the program with an overflow.
  static SoftExtended round(bool negative, int exponent, UInt128 wide, bool sticky);

 private:
  constexpr SoftExtended(bool negative, int exponent, std::uint64_t significand)
      : significand_(significand), exponent_(exponent), negative_(negative) {}

  static constexpr SoftExtended zero(bool negative) { return SoftExtended(negative, kMinExponent, 0); }

  static constexpr SoftExtended fromInteger(int value) {
    if (value == 0) return zero(false);
    const std::uint64_t magnitude =
        value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const int leading = std::countl_zero(magnitude);
    return SoftExtended(value < 0, 63 - leading, magnitude << leading);
  }

  // An IEEE binary format of `precision` significant bits: every finite value
  // converts exactly.
  template <int precision, int exponentBits, typename Bits>
  static constexpr SoftExtended fromBinary(Bits bits) {
    constexpr int fractionBits = precision - 1;
    constexpr int bias = (1 << (exponentBits - 1)) - 1;
    constexpr Bits fractionMask = (Bits{1} << fractionBits) - 1;
    const bool negative = (bits >> (sizeof(Bits) * 8 - 1)) != 0;
    const int field = static_cast<int>((bits >> fractionBits) & ((Bits{1} << exponentBits) - 1));
    const std::uint64_t fraction = bits & fractionMask;
    if (field == (1 << exponentBits) - 1) raiseRunTimeError(RunTimeFault::Overflow);  // infinity or NaN
    if (field == 0) {
      if (fraction == 0) return zero(negative);
      const int leading = std::countl_zero(fraction);
      return SoftExtended(negative, 63 - leading + 1 - bias - fractionBits, fraction << leading);
    }
    const std::uint64_t significand = (fraction | (std::uint64_t{1} << fractionBits)) << (63 - fractionBits);
    return SoftExtended(negative, field - bias, significand);
  }

  // -1, 0 or +1; +0 and -0 are equal.
  static int compare(SoftExtended a, SoftExtended b) {
    if (a.significand_ == 0 && b.significand_ == 0) return 0;
    if (a.negative_ != b.negative_) return a.negative_ ? -1 : 1;
    // Zeros and denormals sit at the lowest exponent, so the pair
    // (exponent, significand) orders magnitudes.
    int magnitude = 0;
    if (a.exponent_ != b.exponent_) {
      magnitude = a.exponent_ < b.exponent_ ? -1 : 1;
    } else if (a.significand_ != b.significand_) {
      magnitude = a.significand_ < b.significand_ ? -1 : 1;
    }
    return a.negative_ ? -magnitude : magnitude;
  }

  std::uint64_t significand_ = 0;
  std::int32_t exponent_ = kMinExponent;
  bool negative_ = false;
};

// Visible to ordinary lookup too, so that arithmetic on two Singles finds
// them through the Singles' conversion to Extended.
SoftExtended operator+(SoftExtended a, SoftExtended b);
SoftExtended operator-(SoftExtended a, SoftExtended b);
SoftExtended operator*(SoftExtended a, SoftExtended b);
SoftExtended operator/(SoftExtended a, SoftExtended b);
SoftExtended operator-(SoftExtended a);
SoftExtended abs(SoftExtended a);
SoftExtended sqrt(SoftExtended a);
SoftExtended sin(SoftExtended a);
SoftExtended cos(SoftExtended a);
SoftExtended atan(SoftExtended a);
bool operator==(SoftExtended a, SoftExtended b);
bool operator<(SoftExtended a, SoftExtended b);
bool operator>(SoftExtended a, SoftExtended b);
bool operator<=(SoftExtended a, SoftExtended b);
bool operator>=(SoftExtended a, SoftExtended b);

}  // namespace lattice
