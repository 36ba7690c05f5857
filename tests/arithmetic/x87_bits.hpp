#pragma once
// Moving values between the hardware's long double and the software Extended
// through the x87 memory image, and measuring the distance between them in
// units of the last of the 64 bits.

#include <cstdint>
#include <cstring>
#include <ostream>

#include "platform/extended_soft.hpp"
#include "platform/uint128.hpp"

namespace lattice {

inline std::ostream& operator<<(std::ostream& out, const SoftExtended::Encoding& e) {
  return out << std::hex << "0x" << e.signAndExponent << ':' << e.significand << std::dec;
}

}  // namespace lattice

namespace lattice::testing {

inline SoftExtended::Encoding encodingOf(long double x) {
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &x, sizeof bytes);
  SoftExtended::Encoding e{};
  std::memcpy(&e.significand, bytes, 8);
  std::memcpy(&e.signAndExponent, bytes + 8, 2);
  return e;
}

inline long double hardware(SoftExtended::Encoding e) {
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &e.significand, 8);
  std::memcpy(bytes + 8, &e.signAndExponent, 2);
  long double x;
  std::memcpy(&x, bytes, sizeof x);
  return x;
}

inline SoftExtended soft(long double x) { return SoftExtended::fromEncoding(encodingOf(x)); }
inline long double hardware(SoftExtended x) { return hardware(x.encoding()); }

// The two values have the same bits, the sign of zero included.
inline bool sameBits(SoftExtended s, long double h) {
  const SoftExtended::Encoding a = s.encoding(), b = encodingOf(h);
  return a.signAndExponent == b.signAndExponent && a.significand == b.significand;
}

// Position on the line of all Extended values, so that neighbours differ by
// one: the magnitude's 78 bits counted up from the middle for a positive
// value and down from it for a negative one, so that +0 and -0 meet there.
// Unsigned, so that CPUs without a native 128-bit integer count the same way.
inline UInt128 ordinal(SoftExtended::Encoding e) {
  const UInt128 middle = UInt128{1} << 79;
  const UInt128 magnitude =
      (static_cast<UInt128>(e.signAndExponent & 0x7FFF) << 63) + (e.significand & ~(std::uint64_t{1} << 63));
  return (e.signAndExponent & 0x8000) != 0 ? middle - magnitude : middle + magnitude;
}

// How many Extended values apart: 0 for the same value, +0 and -0 included.
inline std::uint64_t ulpsApart(SoftExtended::Encoding a, SoftExtended::Encoding b) {
  const UInt128 x = ordinal(a), y = ordinal(b);
  const UInt128 magnitude = x > y ? x - y : y - x;
  return magnitude > UInt128{~std::uint64_t{0}} ? ~std::uint64_t{0} : static_cast<std::uint64_t>(magnitude);
}

}  // namespace lattice::testing
