#pragma once
// The program's two number types. Every variable is a Single; all arithmetic
// is done in Extended, and a value becomes a Single again only when it is
// stored. Single deliberately has no arithmetic of its own: `a * b` on two
// Singles loads both and multiplies in Extended, exactly as the program means.
//
// Literals: whole numbers are exact (`Extended(3) / 10` is the Extended 3/10);
// a decimal literal is a Single, written as a float literal (`-0.1f`), which
// the compiler rounds once to the nearest binary32.

#include <cstdint>

#include "platform/bit_cast.hpp"

// The build picks the arithmetic: the x87 where `long double` is its
// double-extended format, the same arithmetic in software anywhere else.
#if defined(LATTICE_SOFT_EXTENDED)
#include "platform/extended_soft.hpp"
namespace lattice {
using Extended = SoftExtended;
}
#else
#include "platform/extended_x87.hpp"
namespace lattice {
using Extended = X87Extended;
}
#endif

namespace lattice {

class Single {
 public:
  constexpr Single() = default;  // every variable starts as +0
  constexpr Single(float literal) : v_(literal) {}
  Single(int whole) : v_(Extended(whole).roundToFloat()) {}
  Single(Extended value) : v_(value.roundToFloat()) {}  // the store

  operator Extended() const { return Extended(v_); }  // the load, exact

  constexpr float value() const { return v_; }
  std::uint32_t bits() const { return bit_cast<std::uint32_t>(v_); }
  static Single fromBits(std::uint32_t bits) { return Single(bit_cast<float>(bits)); }

 private:
  float v_ = 0.0f;
};

// Counted loops: `for (Single i = first; notBeyond(i, limit); i = i + 1)`.
// The limit is taken once when the loop is entered (callers pass a copy),
// and the test comes before every pass.
inline bool notBeyond(Single counter, Single limit) { return !(Extended(counter) > Extended(limit)); }

}  // namespace lattice
