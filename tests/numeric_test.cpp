// The arithmetic the picture depends on: every rounding, every comparison.

#include "platform/numeric.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace lattice {
namespace {

// significand * 2^exponent for a 64-bit significand, built exactly as the sum
// of two binary64 values, so that expectations need no `long double`.
Extended sixtyFourBits(std::uint64_t significand, int exponent) {
  // Casting all 64 bits to double at once could round. The upper 53 bits and the lower 11 each
  // convert exactly: 0x999999999999999A passes its low 0x19A in the second term.
  const std::uint64_t top = significand & ~std::uint64_t{0x7FF};  // 53 bits
  return Extended::fromDouble(std::ldexp(static_cast<double>(top), exponent)) +
         Extended::fromDouble(std::ldexp(static_cast<double>(significand & 0x7FF), exponent));
}

struct IntegerCase {
  float value;
  int expected;
};

TEST(NumericConversion, RoundsToNearestWithTiesToEven) {
  // 0.49999997f is the Single just below one half. Adding 0.5 in Single and truncating would give
  // 1 for it, so the case tells true rounding from that shortcut.
  const IntegerCase cases[] = {{0.5f, 0},   {1.5f, 2}, {2.5f, 2},        {3.5f, 4},   {-0.5f, 0},
                               {-2.5f, -2}, {6.0f, 6}, {0.49999997f, 0}, {-1.5f, -2}, {32766.5f, 32766}};
  for (const IntegerCase& c : cases) {
    EXPECT_EQ(Extended(c.value).roundToInt16(), c.expected) << c.value;
    EXPECT_EQ(Extended(c.value).roundToInt32(), c.expected) << c.value;
  }
  // A tie beyond the 16-bit range, resolved to the even neighbour.
  EXPECT_EQ(Extended(1000000.5f).roundToInt32(), 1000000);
}

TEST(NumericConversion, OutOfRangeIsAnOverflow) {
  // The range applies to the rounded value: 32767.5 ties to 32768 and -32768.75 goes to -32769,
  // both outside, while 32767.25 and -32768.25 below round back inside.
  const float tooLargeFor16[] = {32767.5f, -32768.75f, 40000.0f};
  for (float value : tooLargeFor16) {
    try {
      (void)Extended(value).roundToInt16();
      // Reached only when the conversion returns instead of throwing.
      ADD_FAILURE() << value;
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.fault, RunTimeFault::Overflow);
    }
  }
  EXPECT_EQ(Extended(32767.25f).roundToInt16(), 32767);
  EXPECT_EQ(Extended(-32768.25f).roundToInt16(), -32768);
  EXPECT_THROW((void)Extended(3e9f).roundToInt32(), RunTimeError);
}

TEST(NumericLiterals, DecimalLiteralsAreTheNearestSingle) {
  EXPECT_EQ(Single(-0.1f).bits(), 0xBDCCCCCDu);
  EXPECT_EQ(Single(0.01f).bits(), 0x3C23D70Au);
  EXPECT_EQ(Single(0.0001f).bits(), 0x38D1B717u);
  // The significand 0xC90F4F is 13176655 and the exponent scales it by 2^-22, giving about
  // 3.14156. Both operands and the quotient are exact in float.
  EXPECT_EQ(Single::fromBits(0x40490F4F).value(), 13176655.0f / 4194304.0f);
}

TEST(NumericStores, RoundOnceWhenStored) {
  EXPECT_EQ(Single(Extended(75) + Single(-0.1f)).bits(), 0x4295CCCDu);

  // From 2^24 upward neighbouring Singles are 2 apart, so 16777217 cannot be stored. Unrounded,
  // the two additions reach 16777218; stored after each one, the sum ties back to 16777216 both
  // times.
  const Single big = 16777216;
  const Single wholeExpression = (Extended(big) + 1) + 1;
  EXPECT_EQ(wholeExpression.value(), 16777218.0f);
  Single stepwise = Extended(big) + 1;
  EXPECT_EQ(stepwise.value(), 16777216.0f);
  stepwise = Extended(stepwise) + 1;
  EXPECT_EQ(stepwise.value(), 16777216.0f);
  // Conversion from an integer rounds as well: 16777219 lies midway between 16777218 and 16777220,
  // and the latter has the even significand.
  EXPECT_EQ(Single(16777219).value(), 16777220.0f);
}

TEST(NumericStores, QuotientsOfWholeNumbersStayExtended) {
  // 3/10 in Extended is 0.3 to 64 bits, not the Single 0.3.
  const Extended quotient = Extended(3) / 10;
  EXPECT_NE(quotient, Extended(0.3f));
  // 0.3 * 2^65 is 0x9999999999999999 and a fraction of 0.6, so the last digit rounds up to A.
  EXPECT_EQ(quotient, sixtyFourBits(0x999999999999999Aull, -65));
  // In [1, 2) the Single 0.3 is exactly 2516582.5 units of the last place
  // and the Extended 3/10 about 2516582.4: added to 1 + 2^-23 the first sum is
  // a tie that rounds up to even, the second rounds down.
  const Single s = Single::fromBits(0x3F800001);
  // Between 1 and 2 one unit of the last place is one step of the bit pattern, so sums can be
  // written as integer offsets. For the Single 0.3, 1 + 2516582.5 is 2516583.5 units, which ties
  // to the even 2516584.
  EXPECT_EQ(Single(Extended(s) + Extended(3) / 10).bits(), 0x3F800001u + 2516582u);
  EXPECT_EQ(Single(Extended(s) + Single(0.3f)).bits(), 0x3F800001u + 2516583u);
}

TEST(NumericStores, SubnormalsAreKeptAndOverflowStops) {
  // 0x00800000 is 2^-126, the smallest normal Single. A quarter of it is 2^21 steps of 2^-149,
  // hence the bits 0x00200000; flushing to zero would lose it.
  const Single tiny = Extended(Single::fromBits(0x00800000)) / 4;  // 2^-128
  EXPECT_EQ(tiny.bits(), 0x00200000u);
  const Single largest = Single::fromBits(0x7F7FFFFF);
  try {
    // The product fits in Extended; the store into a Single is what overflows.
    const Single doubled = Extended(largest) * 2;
    ADD_FAILURE() << doubled.value();
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.fault, RunTimeFault::Overflow);
  }
}

TEST(NumericFaults, EachFaultHasItsMessage) {
  struct FaultCase {
    const char* what;
    // A plain function pointer suffices because the lambdas capture nothing.
    Extended (*operation)();
    RunTimeFault expected;
  };
  // Zero divided by zero reports Overflow; DivisionByZero is for a nonzero dividend such as 1.
  const FaultCase cases[] = {
      {"1 / 0", [] { return Extended(1) / 0; }, RunTimeFault::DivisionByZero},
      {"0 / 0", [] { return Extended(0) / 0; }, RunTimeFault::Overflow},
      {"sqrt(-1)", [] { return sqrt(Extended(-1)); }, RunTimeFault::IllegalFunctionCall},
      {"sin(2^32)", [] { return sin(Extended(4294967296.0f)); }, RunTimeFault::IllegalFunctionCall},
      {"cos(-2^32)", [] { return cos(Extended(-4294967296.0f)); }, RunTimeFault::IllegalFunctionCall},
      {"Extended overflow",
       [] {
         Extended x = Extended(Single::fromBits(0x7F7FFFFF));
         // Squaring doubles the exponent on each pass, from about 2^128 to 2^256 and onward, so
         // the fault comes long before 200 passes.
         for (int i = 0; i < 200; ++i) x = x * x;
         return x;
       },
       RunTimeFault::Overflow},
  };
  for (const FaultCase& c : cases) {
    try {
      (void)c.operation();
      ADD_FAILURE() << c.what << " did not stop";
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.fault, c.expected) << c.what;
    }
  }
  EXPECT_EQ(faultMessage(RunTimeFault::IllegalFunctionCall), "Illegal function call");
  EXPECT_EQ(faultMessage(RunTimeFault::Overflow), "Overflow");
  EXPECT_EQ(faultMessage(RunTimeFault::DivisionByZero), "Division by zero");
}

TEST(NumericFunctions, ExactPointsAndSixtyFourBitPi) {
  EXPECT_EQ(sin(Extended(0)), Extended(0));
  EXPECT_EQ(cos(Extended(0)), Extended(1));
  EXPECT_EQ(atan(Extended(0)), Extended(0));
  // pi/4 to 64 significant bits: significand C90FDAA22168C235, exponent -1.
  EXPECT_EQ(atan(Extended(1)), sixtyFourBits(0xC90FDAA22168C235ull, -64));
  // Guards against a pi taken from this Single constant, which is already off in the fifth decimal
  // place.
  EXPECT_NE(atan(Extended(1)), Extended(Single::fromBits(0x40490F4F)) / 4);
  EXPECT_EQ(sqrt(Extended(2)), sixtyFourBits(0xB504F333F9DE6484ull, -63));
  EXPECT_EQ(sqrt(Extended(225)), Extended(15));
}

TEST(NumericComparison, ExactAgainstUnroundedQuotients) {
  // 1/3 unrounded is below the Single nearest to it, so a Single that holds
  // that rounded value compares greater than the quotient.
  const Single third = Extended(1) / 3;
  EXPECT_GT(Extended(third), Extended(1) / 3);
  EXPECT_FALSE(Extended(third) == Extended(1) / 3);
  EXPECT_EQ(Extended(Single(0.0f)), Extended(-Extended(0)));  // +0 equals -0
}

// The last field is the counter once the loop has ended: the first value beyond the limit, or the
// starting value when no pass ran.
struct LoopCase {
  float first;
  float limit;
  int passes;
  float counterAfter;
};

TEST(NumericCountedLoop, RunsWhileTheCounterDoesNotExceedTheLimit) {
  // The first limit is about 4.62, so the counter passes at 0, 1, 2, 3 and 4 and stops at 5. From
  // 1 to 0 the test fails before the first pass and the counter stays 1.
  const LoopCase cases[] = {
      {0, Single::fromBits(0x4093CD78).value(), 5, 5}, {-1, 4, 6, 5}, {1, 3, 3, 4}, {1, 0, 0, 1}, {1, 7, 7, 8}};
  for (const LoopCase& c : cases) {
    int passes = 0;
    Single counter;
    // The counter is a Single, so each increment is rounded when stored, as in the stepwise sums
    // above.
    for (counter = c.first; notBeyond(counter, c.limit); counter = counter + 1) ++passes;
    EXPECT_EQ(passes, c.passes) << c.first << " to " << c.limit;
    EXPECT_EQ(counter.value(), c.counterAfter);
  }
}

}  // namespace
}  // namespace lattice
