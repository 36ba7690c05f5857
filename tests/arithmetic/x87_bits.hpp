#pragma once
// Moving values between the hardware's long double and the software Extended
// through the x87 memory image, and measuring the distance between them in
// units of the last of the 64 bits.

#include <cstdint>
#include <cstring>
#include <ostream>

#include "platform/extended_soft.hpp"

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

__extension__ typedef __int128 Int128;

// Position on the line of all Extended values, so that neighbours differ by one.
inline Int128 ordinal(SoftExtended::Encoding e) {
  const Int128 magnitude =
      (static_cast<Int128>(e.signAndExponent & 0x7FFF) << 63) + (e.significand & ~(std::uint64_t{1} << 63));
  return (e.signAndExponent & 0x8000) != 0 ? -magnitude : magnitude;
}

// How many Extended values apart: 0 for the same value, +0 and -0 included.
inline std::uint64_t ulpsApart(SoftExtended::Encoding a, SoftExtended::Encoding b) {
  const Int128 d = ordinal(a) - ordinal(b);
  const Int128 magnitude = d < 0 ? -d : d;
  return magnitude > ~std::uint64_t{0} ? ~std::uint64_t{0} : static_cast<std::uint64_t>(magnitude);
}

}  // namespace lattice::testing
