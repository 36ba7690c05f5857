#pragma once
// A 128-bit unsigned integer made of two 64-bit halves, for compilers that
// have no unsigned __int128 (those of 32-bit CPUs). It gives the values of
// the built-in type, wrapping modulo 2^128, for the operations the software
// Extended uses, and computes them with 64-bit operations only.

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>

namespace lattice {

class PortableUInt128 {
 public:
  constexpr PortableUInt128() = default;
  // Implicit, like the built-in type's conversions; a negative value wraps.
  template <std::integral Int>
  requires(!std::same_as<Int, bool>) constexpr PortableUInt128(Int value)
      : high_(value < 0 ? ~std::uint64_t{0} : 0), low_(static_cast<std::uint64_t>(value)) {}
  constexpr PortableUInt128(std::uint64_t high, std::uint64_t low) : high_(high), low_(low) {}

  // The low bits, as a conversion of the built-in type keeps them.
  template <std::integral Int>
  requires(!std::same_as<Int, bool>) explicit constexpr operator Int() const { return static_cast<Int>(low_); }
  // Rounded twice (each half, then the sum), so not always the nearest
  // double; only ever used as an estimate.
  explicit constexpr operator double() const {
    return static_cast<double>(high_) * 18446744073709551616.0 + static_cast<double>(low_);
  }

  constexpr std::uint64_t high() const { return high_; }
  constexpr std::uint64_t low() const { return low_; }

  friend constexpr bool operator==(const PortableUInt128&, const PortableUInt128&) = default;
  friend constexpr std::strong_ordering operator<=>(const PortableUInt128&, const PortableUInt128&) = default;

  friend constexpr PortableUInt128 operator~(PortableUInt128 a) { return {~a.high_, ~a.low_}; }
  friend constexpr PortableUInt128 operator|(PortableUInt128 a, PortableUInt128 b) {
    return {a.high_ | b.high_, a.low_ | b.low_};
  }
  friend constexpr PortableUInt128 operator&(PortableUInt128 a, PortableUInt128 b) {
    return {a.high_ & b.high_, a.low_ & b.low_};
  }
  friend constexpr PortableUInt128 operator+(PortableUInt128 a, PortableUInt128 b) {
    const std::uint64_t low = a.low_ + b.low_;
    return {a.high_ + b.high_ + (low < a.low_ ? 1 : 0), low};
  }
  friend constexpr PortableUInt128 operator-(PortableUInt128 a, PortableUInt128 b) {
    return {a.high_ - b.high_ - (a.low_ < b.low_ ? 1 : 0), a.low_ - b.low_};
  }
  // Shifts by 0 to 127 places, as for the built-in type.
  friend constexpr PortableUInt128 operator<<(PortableUInt128 a, int shift) {
    if (shift == 0) return a;
    if (shift >= 64) return {a.low_ << (shift - 64), 0};
    return {(a.high_ << shift) | (a.low_ >> (64 - shift)), a.low_ << shift};
  }
  friend constexpr PortableUInt128 operator>>(PortableUInt128 a, int shift) {
    if (shift == 0) return a;
    if (shift >= 64) return {0, a.high_ >> (shift - 64)};
    return {a.high_ >> shift, (a.low_ >> shift) | (a.high_ << (64 - shift))};
  }
  friend constexpr PortableUInt128 operator*(PortableUInt128 a, PortableUInt128 b) {
    PortableUInt128 product = wideProduct(a.low_, b.low_);
    product.high_ += a.high_ * b.low_ + a.low_ * b.high_;
    return product;
  }
  friend constexpr PortableUInt128 operator/(PortableUInt128 a, PortableUInt128 b) {
    PortableUInt128 remainder;
    return divide(a, b, remainder);
  }
  friend constexpr PortableUInt128 operator%(PortableUInt128 a, PortableUInt128 b) {
    PortableUInt128 remainder;
    divide(a, b, remainder);
    return remainder;
  }

  constexpr PortableUInt128& operator+=(PortableUInt128 b) { return *this = *this + b; }
  constexpr PortableUInt128& operator-=(PortableUInt128 b) { return *this = *this - b; }
  constexpr PortableUInt128& operator*=(PortableUInt128 b) { return *this = *this * b; }
  constexpr PortableUInt128& operator|=(PortableUInt128 b) { return *this = *this | b; }
  constexpr PortableUInt128& operator<<=(int shift) { return *this = *this << shift; }
  constexpr PortableUInt128& operator>>=(int shift) { return *this = *this >> shift; }

  // The exact product of two 64-bit numbers, from four 32-bit ones.
  static constexpr PortableUInt128 wideProduct(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t a1 = a >> 32, a0 = a & 0xFFFFFFFFu;
    const std::uint64_t b1 = b >> 32, b0 = b & 0xFFFFFFFFu;
    const std::uint64_t low = a0 * b0;
    const std::uint64_t cross1 = a1 * b0;
    const std::uint64_t cross0 = a0 * b1;
    const std::uint64_t middle = (low >> 32) + (cross1 & 0xFFFFFFFFu) + (cross0 & 0xFFFFFFFFu);
    return {a1 * b1 + (cross1 >> 32) + (cross0 >> 32) + (middle >> 32), (middle << 32) | (low & 0xFFFFFFFFu)};
  }

 private:
  // Long division, one bit at a time from the dividend's highest set bit; a
  // divisor of zero is never passed, as for the built-in type.
  static constexpr PortableUInt128 divide(PortableUInt128 a, PortableUInt128 b, PortableUInt128& remainder) {
    if (a.high_ == 0 && b.high_ == 0) {
      remainder = a.low_ % b.low_;
      return a.low_ / b.low_;
    }
    remainder = a;
    if (a < b) return 0;
    const int top = a.high_ != 0 ? 127 - std::countl_zero(a.high_) : 63 - std::countl_zero(a.low_);
    PortableUInt128 quotient;
    remainder = 0;
    for (int bit = top; bit >= 0; --bit) {
      // The remainder stays below the divisor; doubled, it may pass 2^128,
      // and then it is certainly at least the divisor.
      const bool carry = (remainder.high_ >> 63) != 0;
      remainder = (remainder << 1) | ((a >> bit).low_ & 1);
      if (carry || remainder >= b) {
        remainder -= b;
        quotient |= PortableUInt128{1} << bit;
      }
    }
    return quotient;
  }

  std::uint64_t high_ = 0;  // first, so that the default comparisons order by value
  std::uint64_t low_ = 0;
};

}  // namespace lattice
