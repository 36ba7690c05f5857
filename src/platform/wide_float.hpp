#pragma once
// A float with a 128-bit significand, for the inside of the software
// Extended's functions: about twice the precision of the result, so that the
// one rounding to 64 bits at the end is almost always the correct one.
// Every operation truncates; none of them checks for overflow, because the
// functions keep their values between 2^-16500 and 2.

#include "platform/extended_soft.hpp"

namespace lattice {

struct WideFloat {
  // value = (-1)^negative * significand * 2^(exponent - 127); the top bit of
  // the significand is set unless the value is zero.
  bool negative = false;
  int exponent = 0;
  UInt128 significand = 0;

  static WideFloat from(SoftExtended value);
  static WideFloat whole(unsigned value);
  SoftExtended rounded() const { return SoftExtended::round(negative, exponent, significand, false); }
};

WideFloat operator-(WideFloat a);
WideFloat operator+(WideFloat a, WideFloat b);
WideFloat operator-(WideFloat a, WideFloat b);
WideFloat operator*(WideFloat a, WideFloat b);
WideFloat operator/(WideFloat a, WideFloat b);

}  // namespace lattice
