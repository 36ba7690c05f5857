// The software Extended on its own, on every CPU: the corners of rounding
// and range, and known values of the functions. Expected bit patterns are
// worked out by hand from the x87 format (sign and 15-bit exponent biased by
// 16383, 64-bit significand with its integer bit); the function values are
// the exact ones rounded to 64 bits, computed with 500-bit arithmetic.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/extended_soft.hpp"

namespace lattice {
namespace {

using Encoding = SoftExtended::Encoding;

// The integer bit alone, a significand of exactly 1.0: with exponent field e other than 0 the
// value is 2^(e - 16383), so 0x3FBF gives 2^-64.
constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};

SoftExtended value(std::uint16_t signAndExponent, std::uint64_t significand) {
  return SoftExtended::fromEncoding({signAndExponent, significand});
}

// Field 0x7FFE is exponent 16383, the last finite binade, so this is one unit in the last place
// below 2^16384.
const SoftExtended kLargest = value(0x7FFE, kAllOnes);
const SoftExtended kSmallestNormal = value(0x0001, kTop);
// Field 0 has the same scale as field 1, 2^-16382, but no integer bit; the lowest significand bit
// is therefore 2^-16382 * 2^-63 = 2^-16445.
const SoftExtended kSmallestDenormal = value(0x0000, 1);

struct Case {
  const char* what;
  // Held as a callable so that it runs inside the try of expectCases. Computed while the table is
  // built, an operation that faults would throw out of the test before any case was checked.
  std::function<SoftExtended()> operation;
  std::optional<Encoding> expected;  // nullopt: the operation stops with `fault`
  // Counts only when expected is empty. A case that gives nullopt and no fourth member therefore
  // expects Overflow, as largest * 2 does; 1 / 0 has to name DivisionByZero.
  RunTimeFault fault = RunTimeFault::Overflow;
};

// Compares encodings and not values, because -0 and +0 are equal as values and a wrong sign of
// zero would go unnoticed.
void expectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    try {
      const Encoding got = c.operation().encoding();
      // Has to be an ASSERT: it returns from the function before the empty optional is read below.
      // The remaining cases of the table are then skipped, while a failed EXPECT lets them run.
      ASSERT_TRUE(c.expected.has_value()) << c.what << " did not stop";
      EXPECT_EQ(got.signAndExponent, c.expected->signAndExponent) << c.what;
      EXPECT_EQ(got.significand, c.expected->significand) << c.what;
    } catch (const RunTimeError& error) {
      // Reports a fault where a value was expected. Other exception types are not caught here and
      // fail the whole test.
      EXPECT_FALSE(c.expected.has_value()) << c.what << " stopped";
      EXPECT_EQ(error.fault, c.fault) << c.what;
    }
  }
}

// Near 1 the last place is worth 2^-63 above and 2^-64 below, so the half units differ: 2^-64 when
// adding to 1, 2^-65 when subtracting from it. A tie goes to the even significand: kTop + 1 plus a
// half ends at kTop + 2, and kAllOnes plus a half runs over into the next exponent. The largest
// value's last place is 2^16320, so adding 2^16319 is the tie that overflows.
TEST(SoftExtended, RoundsSumsToNearestEven) {
  const SoftExtended one = 1;
  const SoftExtended quarterUlp = value(0x3FBF, kTop);  // 2^-64, half a unit of 1's last place
  expectCases({
      {"1 + 2^-64, a tie, stays on even 1", [&] { return one + quarterUlp; }, Encoding{0x3FFF, kTop}},
      {"(1 + 2^-63) + 2^-64, a tie, goes up to even", [&] { return value(0x3FFF, kTop + 1) + quarterUlp; },
       Encoding{0x3FFF, kTop + 2}},
      {"(2 - 2^-63) + 2^-64 carries into the next binade", [&] { return value(0x3FFF, kAllOnes) + quarterUlp; },
       Encoding{0x4000, kTop}},
      {"1 - 2^-65, a tie below a power of two, stays 1", [&] { return one - value(0x3FBE, kTop); },
       Encoding{0x3FFF, kTop}},
      {"largest + largest", [&] { return kLargest + kLargest; }, std::nullopt},
      {"largest + half its last place, a tie, overflows", [&] { return kLargest + value(0x7FBE, kTop); }, std::nullopt},
      {"largest + just under half its last place", [&] { return kLargest + value(0x7FBD, kAllOnes); },
       Encoding{0x7FFE, kAllOnes}},
      {"smallest normal - smallest denormal", [&] { return kSmallestNormal - kSmallestDenormal; },
       Encoding{0x0000, kTop - 1}},
      {"-0 + -0", [] { return -SoftExtended(0) + -SoftExtended(0); }, Encoding{0x8000, 0}},
      {"-0 + 0", [] { return -SoftExtended(0) + SoftExtended(0); }, Encoding{0x0000, 0}},
      {"-5 + 5", [] { return SoftExtended(-5) + SoftExtended(5); }, Encoding{0x0000, 0}},
  });
}

// Denormals are counted in units of 2^-16445: half a unit ties to 0, 0.75 goes to 1, and 1.5 ties
// to 2. The root of 2^-16445 is 2^-8223 * sqrt 2, hence the same significand as sqrt 2. The root
// of the largest value lies just under halfway between kAllOnes and 2^8192, so it must round down.
// 0 / 0 is expected to report Overflow, not DivisionByZero.
TEST(SoftExtended, RoundsProductsQuotientsAndRoots) {
  const SoftExtended half = 0.5f, threeQuarters = 0.75f, threeHalves = 1.5f;
  expectCases({
      {"smallest denormal * 0.5, a tie, is +0", [&] { return kSmallestDenormal * half; }, Encoding{0x0000, 0}},
      {"smallest denormal * 0.75", [&] { return kSmallestDenormal * threeQuarters; }, Encoding{0x0000, 1}},
      {"smallest denormal * 1.5, a tie, goes to even 2", [&] { return kSmallestDenormal * threeHalves; },
       Encoding{0x0000, 2}},
      {"-smallest denormal * 0.5 is -0", [&] { return -kSmallestDenormal * half; }, Encoding{0x8000, 0}},
      {"(2 - 2^-63)^2 = 4 - 2^-61 + 2^-126 rounds to 4 - 2^-61",
       [] { return value(0x3FFF, kAllOnes) * value(0x3FFF, kAllOnes); }, Encoding{0x4000, kAllOnes - 1}},
      {"largest * 2", [&] { return kLargest * 2; }, std::nullopt},
      {"-0 * 5", [] { return -SoftExtended(0) * 5; }, Encoding{0x8000, 0}},
      {"1 / 3", [] { return SoftExtended(1) / 3; }, Encoding{0x3FFD, 0xAAAAAAAAAAAAAAABull}},
      {"-2 / 3", [] { return SoftExtended(-2) / 3; }, Encoding{0xBFFE, 0xAAAAAAAAAAAAAAABull}},
      {"smallest normal / 2 is a denormal", [&] { return kSmallestNormal / 2; }, Encoding{0x0000, kTop >> 1}},
      {"1 / 0", [] { return SoftExtended(1) / 0; }, std::nullopt, RunTimeFault::DivisionByZero},
      {"0 / 0", [] { return SoftExtended(0) / 0; }, std::nullopt, RunTimeFault::Overflow},
      {"largest / smallest denormal", [&] { return kLargest / kSmallestDenormal; }, std::nullopt},
      {"sqrt 2", [] { return sqrt(SoftExtended(2)); }, Encoding{0x3FFF, 0xB504F333F9DE6484ull}},
      {"sqrt 2^-16445", [&] { return sqrt(kSmallestDenormal); }, Encoding{0x1FE0, 0xB504F333F9DE6484ull}},
      {"sqrt largest rounds down below 2^8192", [&] { return sqrt(kLargest); }, Encoding{0x5FFE, kAllOnes}},
      {"sqrt 225", [] { return sqrt(SoftExtended(225)); }, Encoding{0x4002, 0xF000000000000000ull}},
      {"sqrt -0", [] { return sqrt(-SoftExtended(0)); }, Encoding{0x8000, 0}},
      {"sqrt -1", [] { return sqrt(SoftExtended(-1)); }, std::nullopt, RunTimeFault::IllegalFunctionCall},
  });
}

TEST(SoftExtended, StoresRoundOnceWithSubnormalsAndOverflow) {
  struct StoreCase {
    SoftExtended value;
    // The bits of the Single, so that the sign of a zero counts too; nullopt means the store must
    // overflow.
    std::optional<std::uint32_t> single;
  };
  // The third case shows why a store must round once: going through a double would drop the last
  // bit of kTop + 1, leave the exact tie 2^-150, and then give 0 instead of 1. Singles near
  // 16777219 are 2 apart, so it ties between 16777218 and 16777220, and the latter has the even
  // significand. The last case is the first ring radius of a node whose radius is 75.
  const StoreCase cases[] = {
      {value(0x3F69, kTop), 0x00000000u},                    // 2^-150, a tie, goes to even 0
      {value(0x3F6A, 0xC000000000000000ull), 0x00000002u},   // 3 * 2^-150, a tie, goes to even 2 * 2^-149
      {value(0x3F69, kTop + 1), 0x00000001u},                // just above 2^-150
      {value(0x3F37, kTop) * -1, 0x80000000u},               // -2^-200 keeps its sign
      {value(0x407E, 0xFFFFFF8000000000ull), std::nullopt},  // halfway above the largest Single
      {value(0x407E, 0xFFFFFF7FFFFFFFFFull), 0x7F7FFFFFu},
      {SoftExtended(16777219), 0x4B800002u},  // 16777220
      {SoftExtended(75) + SoftExtended(-0.1f), 0x4295CCCDu},
  };
  for (const StoreCase& c : cases) {
    try {
      const std::uint32_t bits = std::bit_cast<std::uint32_t>(c.value.roundToFloat());
      ASSERT_TRUE(c.single.has_value()) << std::hex << bits;
      EXPECT_EQ(bits, *c.single);
    } catch (const RunTimeError& error) {
      EXPECT_FALSE(c.single.has_value()) << std::hex << *c.single;
      EXPECT_EQ(error.fault, RunTimeFault::Overflow);
    }
  }
  // The smallest double is 2^-1074, so this is halfway between it and 0, and even 0 wins.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(value(0x3BCC, kTop).roundToDouble()), 0u);  // 2^-1075, a tie
  // 1.5 * 2^-1074 ties between one and two units and goes to the even two.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(value(0x3BCD, 0xC000000000000000ull).roundToDouble()), 2u);
  // The bit pattern is infinity: a store to double that is out of range gives that value, where
  // roundToFloat stops with a fault.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(kLargest.roundToDouble()), 0x7FF0000000000000ull);
}

TEST(SoftExtended, LoadsAreExactAndIntegerConversionsTieToEven) {
  // A denormal Single has room as a normal Extended: 2^-149 gets the field 0x3FFF - 149.
  EXPECT_EQ(SoftExtended(std::bit_cast<float>(0x00000001u)).encoding().signAndExponent, 0x3FFF - 149);
  EXPECT_EQ(SoftExtended::fromDouble(std::bit_cast<double>(0x8000000000000001ull)).encoding().signAndExponent,
            0x8000 | (0x3FFF - 1074));
  // The 53 bits of the double move up by 11 places, and the 11 bits below them stay 0.
  EXPECT_EQ(SoftExtended::fromDouble(0.1).encoding().significand, 0xCCCCCCCCCCCCD000ull);
  // The magnitude 2^31 does not fit an int, so negating the argument as an int would overflow. It
  // is written as a difference because 2147483648 is no int literal.
  EXPECT_EQ(SoftExtended(-2147483647 - 1).encoding().significand, kTop);
  // Range is judged after rounding: -32768.5 ties to the even -32768 and fits, while 32767.5 ties
  // to 32768 and does not.
  EXPECT_EQ(SoftExtended(-32768.5f).roundToInt16(), -32768);
  EXPECT_THROW((void)SoftExtended(32767.5f).roundToInt16(), RunTimeError);
  // Passed as a double because a float's 24 bits cannot hold the half at this size.
  EXPECT_EQ(SoftExtended::fromDouble(-2147483648.5).roundToInt32(), -2147483647 - 1);
  EXPECT_THROW((void)SoftExtended::fromDouble(2147483647.5).roundToInt32(), RunTimeError);
  // Adding 1/2 first and then cutting off would fail here: the sum 1 - 2^-65 is a tie that rounds
  // to 1.
  EXPECT_EQ(value(0x3FFD, kAllOnes).roundToInt32(), 0);  // the largest value below 1/2
  EXPECT_EQ(kSmallestDenormal.roundToInt32(), 0);
}

TEST(SoftExtended, ComparesExactly) {
  const SoftExtended zero = 0, negativeZero = -SoftExtended(0);
  EXPECT_TRUE(zero == negativeZero);
  // Neither zero may come before the other, although their sign bits differ.
  EXPECT_FALSE(zero < negativeZero || negativeZero < zero);
  EXPECT_TRUE(kSmallestDenormal > negativeZero);
  EXPECT_TRUE(-kSmallestDenormal < zero);
  EXPECT_TRUE(kSmallestDenormal < kSmallestNormal);
  // The smaller number has the larger significand, so the exponent must be compared first.
  EXPECT_TRUE(value(0x3FFF, kAllOnes) < SoftExtended(2));
  EXPECT_TRUE(-kLargest < kLargest);
  // Between two negative numbers the larger magnitude is the lesser value.
  EXPECT_TRUE(SoftExtended(-2) < SoftExtended(-1));
  EXPECT_TRUE(SoftExtended(3) <= SoftExtended(3) && SoftExtended(3) >= SoftExtended(3));
}

// Arguments past pi/2, such as 7.5, 8 and -2, check that the reduced angle gets the right function
// and sign. For 2^-40 the next term of the sine, x^3 / 6, is far below half a last place, so the
// argument itself comes back. The accepted range of sin and cos includes 2^31 itself; one last
// place more is already a fault.
TEST(SoftExtended, FunctionValuesAreTheRoundedExactOnes) {
  expectCases({
      {"sin 1", [] { return sin(SoftExtended(1)); }, Encoding{0x3FFE, 0xD76AA47848677021ull}},
      {"cos 1", [] { return cos(SoftExtended(1)); }, Encoding{0x3FFE, 0x8A51407DA8345C92ull}},
      {"sin 7.5", [] { return sin(SoftExtended(7.5f)); }, Encoding{0x3FFE, 0xF020C437E5717D2Bull}},
      {"cos 8", [] { return cos(SoftExtended(8)); }, Encoding{0xBFFC, 0x94FDF5FB197C9C7Bull}},
      {"sin -2", [] { return sin(SoftExtended(-2)); }, Encoding{0xBFFE, 0xE8C7B7568DA22EFDull}},
      {"cos 1.5", [] { return cos(SoftExtended(1.5f)); }, Encoding{0x3FFB, 0x90DEAA7E2FCD3A20ull}},
      {"atan 0.5", [] { return atan(SoftExtended(0.5f)); }, Encoding{0x3FFD, 0xED63382B0DDA7B45ull}},
      {"atan -3", [] { return atan(SoftExtended(-3)); }, Encoding{0xBFFF, 0x9FE0BB5BD42AFFECull}},
      {"atan 1e10", [] { return atan(SoftExtended(1e10f)); }, Encoding{0x3FFF, 0xC90FDAA1EA6F0281ull}},
      {"atan 1 is pi/4", [] { return atan(SoftExtended(1)); }, Encoding{0x3FFE, 0xC90FDAA22168C235ull}},
      {"sin -0", [] { return sin(-SoftExtended(0)); }, Encoding{0x8000, 0}},
      {"cos -0", [] { return cos(-SoftExtended(0)); }, Encoding{0x3FFF, kTop}},
      {"atan -0", [] { return atan(-SoftExtended(0)); }, Encoding{0x8000, 0}},
      {"sin of a denormal is itself", [&] { return sin(kSmallestDenormal); }, Encoding{0x0000, 1}},
      {"sin 2^-40 is 2^-40", [] { return sin(value(0x3FD7, kTop)); }, Encoding{0x3FD7, kTop}},
      {"cos 2^31", [] { return cos(value(0x401E, kTop)); }, Encoding{0x3FFC, 0xF38616A898F2A4A3ull}},
      {"sin 2^31", [] { return sin(value(0x401E, kTop)); }, Encoding{0xBFFE, 0xF8A7C89F4D7CC236ull}},
      {"sin just above 2^31", [] { return sin(value(0x401E, kTop + 1)); }, std::nullopt,
       RunTimeFault::IllegalFunctionCall},
      {"cos -2^32", [] { return cos(value(0xC01F, kTop)); }, std::nullopt, RunTimeFault::IllegalFunctionCall},
  });
}

TEST(SoftExtended, EncodingsRoundTripAndRejectWhatTheX87DoesNotCompute) {
  // In order: 1, a negative denormal, the negative largest value and +0.
  for (const Encoding e : {Encoding{0x3FFF, kTop}, Encoding{0x8000, 5}, Encoding{0xFFFE, kAllOnes}, Encoding{0, 0}}) {
    const Encoding back = SoftExtended::fromEncoding(e).encoding();
    EXPECT_EQ(back.signAndExponent, e.signAndExponent);
    EXPECT_EQ(back.significand, e.significand);
  }
  // Field 0x7FFF is kept for infinities and NaNs, which must not enter the arithmetic as numbers.
  EXPECT_THROW((void)SoftExtended::fromEncoding({0x7FFF, kTop}), RunTimeError);  // infinity
  // A field other than 0 requires the integer bit, and here it is clear.
  EXPECT_THROW((void)SoftExtended::fromEncoding({0x3FFF, 1}), RunTimeError);     // unnormal
}

}  // namespace
}  // namespace lattice
