// The portable 128-bit integers of the software Extended: a table of known
// values on every CPU, and, where the compiler has unsigned __int128, every
// operation on seeded random operands of every width against it.

#include "platform/portable_uint128.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace lattice {
namespace {

using P = PortableUInt128;

constexpr P kAllOnes{~std::uint64_t{0}, ~std::uint64_t{0}};

// Compares the halves separately, so that a failure shows which one is wrong and does not depend
// on the type's own comparison.
void expectBits(P actual, std::uint64_t high, std::uint64_t low, const char* what) {
  EXPECT_EQ(actual.high(), high) << what;
  EXPECT_EQ(actual.low(), low) << what;
}

TEST(PortableUInt128, KnownValues) {
  // Worked out with Python's integers.
  expectBits(kAllOnes / 3, 0x5555555555555555u, 0x5555555555555555u, "(2^128 - 1) / 3");
  expectBits(kAllOnes % 3, 0, 0, "(2^128 - 1) % 3");
  const P halfPi{0xC90FDAA22168C234u, 0xC4C6628B80DC1CD1u};
  // The divisor is below the high half of the dividend, so the quotient needs more than 64 bits:
  // the high half yields 1 and its remainder is carried into dividing the low half.
  expectBits(halfPi / 0xA2F9836E4E441529u, 1, 0x3BD3CC9BE45DE5A6u, "a 128-bit quotient of a 64-bit divisor");
  expectBits(halfPi % 0xA2F9836E4E441529u, 0, 0x5FC1EF9AA5E3B73Bu, "its remainder");
  // With X = 0x1234567890ABCDEF, u is X * 2^64 + X and v is X * 16, so the quotient is 2^60 and
  // the remainder X.
  const P u{0x1234567890ABCDEFu, 0x1234567890ABCDEFu}, v{0x1, 0x234567890ABCDEF0u};
  expectBits(u / v, 0, 0x1000000000000000u, "a quotient of two 128-bit numbers");
  expectBits(u % v, 0, 0x1234567890ABCDEFu, "its remainder");
  expectBits(P{1, 0} / P{1, 0}, 0, 1, "equal operands");
  // The dividend 2^127 is smaller than the divisor, so the quotient is 0.
  expectBits(P{0x8000000000000000u, 0} / P{0xFFFFFFFFFFFFFFFFu, 1}, 0, 0, "a divisor above half of 2^128");
  expectBits(kAllOnes / P{0x8000000000000000u, 0}, 0, 1, "a remainder that passes 2^128 when doubled");
  expectBits(kAllOnes % P{0x8000000000000000u, 0}, 0x7FFFFFFFFFFFFFFFu, ~std::uint64_t{0}, "its remainder");
  // (2^63 + 1) * (2^64 - 1) = 2^127 + 2^63 - 1, which has bits in both halves.
  expectBits(P::wideProduct(0x8000000000000001u, ~std::uint64_t{0}), 0x8000000000000000u, 0x7FFFFFFFFFFFFFFFu,
             "a 64 by 64-bit product");
  // 2^128 - 1 stands for -1 modulo 2^128, and -1 * -1 is 1.
  expectBits(kAllOnes * kAllOnes, 0, 1, "a product wraps modulo 2^128");
  expectBits(P{0} - 1, ~std::uint64_t{0}, ~std::uint64_t{0}, "a difference wraps");
  expectBits(P{0, ~std::uint64_t{0}} + 1, 1, 0, "a carry into the high half");
  expectBits(P{1} << 127, 0x8000000000000000u, 0, "the top bit");
  expectBits(P{0x8000000000000000u, 0} >> 127, 0, 1, "and back");
  expectBits(P{0x0123456789ABCDEFu, 0xFEDCBA9876543210u} << 4, 0x123456789ABCDEFFu, 0xEDCBA98765432100u,
             "bits cross the halves");
  // A shift by 68 takes the high half down by 4 and leaves nothing of the low half.
  expectBits(P{0x0123456789ABCDEFu, 0xFEDCBA9876543210u} >> 68, 0, 0x00123456789ABCDEu, "a shift past one half");
  // The sign has to extend into the high half; filling only the low half would give 2^64 - 2.
  expectBits(P{-2}, ~std::uint64_t{0}, ~std::uint64_t{0} - 1, "a negative value wraps");
  // The low halves are chosen to point the other way, so the high half must decide first.
  EXPECT_LT(P(0, ~std::uint64_t{0}), P(1, 0));
  EXPECT_GT(P(2, 0), P(1, ~std::uint64_t{0}));
  EXPECT_EQ(static_cast<unsigned>(P{0x12345678u, 0x9ABCDEF012345678u}), 0x12345678u);
  EXPECT_EQ(static_cast<double>(P{1, 0}), 18446744073709551616.0);
  // Evaluated while compiling: a wrong quotient or remainder stops the build instead of failing a
  // run.
  static_assert(kAllOnes / 7 * 7 + kAllOnes % 7 == kAllOnes, "division is usable in constant expressions");
}

#ifdef __SIZEOF_INT128__
__extension__ typedef unsigned __int128 Native;

P portable(Native n) { return {static_cast<std::uint64_t>(n >> 64), static_cast<std::uint64_t>(n)}; }

// Takes a and b only for the message; for the shifts, b is the shift count. ADD_FAILURE does not
// end the test, so later operands are still tried.
void expectSame(P actual, Native expected, Native a, Native b, const char* what) {
  if (actual != portable(expected)) {
    ADD_FAILURE() << what << " of " << std::hex << static_cast<std::uint64_t>(a >> 64) << ":"
                  << static_cast<std::uint64_t>(a) << " and " << static_cast<std::uint64_t>(b >> 64) << ":"
                  << static_cast<std::uint64_t>(b);
  }
}

// Operands of every width, so that division takes each of its ways.
Native randomOperand(std::mt19937_64& random) {
  const Native full = (static_cast<Native>(random()) << 64) | random();
  // Shifting by 0 to 127 varies the number of leading zeros; an unshifted value would almost
  // always fill the high half.
  return full >> (random() % 128);
}

TEST(PortableUInt128, EveryOperationGivesTheBuiltInTypesValue) {
  // The fixed seed lets a failing operand pair come up again on the next run.
  std::mt19937_64 random(128);
  for (int i = 0; i < 200'000; ++i) {
    const Native a = randomOperand(random), b = randomOperand(random);
    // Stays below 128, since the built-in type does not define a shift by its full width.
    const int shift = static_cast<int>(random() % 128);
    const P pa = portable(a), pb = portable(b);
    expectSame(pa + pb, a + b, a, b, "sum");
    expectSame(pa - pb, a - b, a, b, "difference");
    expectSame(pa * pb, a * b, a, b, "product");
    expectSame(pa | pb, a | b, a, b, "or");
    expectSame(pa & pb, a & b, a, b, "and");
    expectSame(~pa, ~a, a, b, "complement");
    expectSame(pa << shift, a << shift, a, shift, "left shift");
    expectSame(pa >> shift, a >> shift, a, shift, "right shift");
    // The shifted operand can be 0, and the built-in division by 0 is undefined.
    if (b != 0) {
      expectSame(pa / pb, a / b, a, b, "quotient");
      expectSame(pa % pb, a % b, a, b, "remainder");
    }
    if ((pa < pb) != (a < b) || (pa == pb) != (a == b)) ADD_FAILURE() << "comparison";
    const std::uint64_t x = random(), y = random();
    // One factor is widened before multiplying; otherwise the built-in product would wrap at 64
    // bits.
    expectSame(P::wideProduct(x, y), static_cast<Native>(x) * y, x, y, "64 by 64-bit product");
  }
}
#endif

}  // namespace
}  // namespace lattice
