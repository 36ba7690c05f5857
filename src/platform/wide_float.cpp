/*
 * Adds, subtracts, multiplies and divides on sign, exponent and 128-bit significand, cutting off
 * the bits that do not fit. Results whose top bit may have moved pass through normalised, which
 * restores the set top bit that comparison, carry test and division rely on.
 */
#include "platform/wide_float.hpp"

#include <utility>

#include "platform/wide_arithmetic.hpp"

namespace lattice {
namespace {

WideFloat normalised(bool negative, int exponent, UInt128 significand) {
  if (significand == 0) return {};
  // The exponent drops by as much as the significand moves up: whole(1) has 127 leading zeros, so
  // its exponent goes from 127 to 0.
  const int leading = countLeadingZeros(significand);
  return {negative, exponent - leading, significand << leading};
}

// Zero is singled out because its exponent says nothing about its size.
bool magnitudeBelow(const WideFloat& a, const WideFloat& b) {
  if (a.significand == 0 || b.significand == 0) return a.significand < b.significand;
  return a.exponent != b.exponent ? a.exponent < b.exponent : a.significand < b.significand;
}

}  // namespace

WideFloat WideFloat::from(SoftExtended value) {
  return normalised(value.negative(), value.exponent(), static_cast<UInt128>(value.significand()) << 64);
}

WideFloat WideFloat::whole(unsigned value) { return normalised(false, 127, value); }

WideFloat operator-(WideFloat a) {
  a.negative = !a.negative;
  return a;
}

WideFloat operator+(WideFloat a, WideFloat b) {
  if (magnitudeBelow(a, b)) std::swap(a, b);
  if (b.significand == 0) return a;
  const int distance = a.exponent - b.exponent;
  // The built-in type does not define a shift by 128 or more, and no bit of b would remain.
  const UInt128 smaller = distance >= 128 ? 0 : b.significand >> distance;
  if (a.negative == b.negative) {
    const UInt128 sum = a.significand + smaller;
    if (sum >= a.significand) return {a.negative, a.exponent, sum};
    // Carried out of 128 bits.
    return {a.negative, a.exponent + 1, (sum >> 1) | (UInt128{1} << 127)};
  }
  return normalised(a.negative, a.exponent, a.significand - smaller);
}

WideFloat operator-(WideFloat a, WideFloat b) { return a + -b; }

WideFloat operator*(WideFloat a, WideFloat b) {
  if (a.significand == 0 || b.significand == 0) return {};
  // The + 1 makes up for dividing by 2^128 instead of 2^127: 1 * 1 gives 2^126 with exponent 1,
  // normalised to 2^127 with exponent 0.
  return normalised(a.negative != b.negative, a.exponent + b.exponent + 1, multiplyHigh(a.significand, b.significand));
}

WideFloat operator/(WideFloat a, WideFloat b) {
  if (a.significand == 0) return {};
  // Long division, one quotient bit at a time: floor(a / b * 2^127) with
  // both significands in [2^127, 2^128). The remainder stays below twice the
  // divisor, which may take a 129th bit, held in `carry`.
  UInt128 remainder = a.significand;
  UInt128 quotient = 0;
  bool carry = false;
  for (int bit = 0; bit < 128; ++bit) {
    quotient <<= 1;
    if (carry || remainder >= b.significand) {
      // With carry set this wraps modulo 2^128 to the true remainder, which is below the divisor.
      remainder -= b.significand;
      quotient |= 1;
    }
    carry = (remainder >> 127) != 0;
    remainder <<= 1;
  }
  return normalised(a.negative != b.negative, a.exponent - b.exponent, quotient);
}

}  // namespace lattice
