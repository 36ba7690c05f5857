// The software Extended against the x87 it stands in for: millions of seeded
// random operands per operation and the hard cases, bit for bit, with MPFR as
// the referee of both. The x87 side is `long double` with the checks that the
// x87 path adds (a NaN or an infinity is an overflow, and so on).

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <functional>
#include <iostream>
#include <limits>

#include "arithmetic/outcome.hpp"
#include "arithmetic/random_operands.hpp"
#include "arithmetic/referee.hpp"
#include "arithmetic/x87_bits.hpp"

namespace lattice::testing {
namespace {

// Feeds the same long double operands to the hardware and, by way of their x87 encoding, to
// SoftExtended, and compares the two results as Outcomes, which hold either a fault or the
// result's bits. The operation tables pair both implementations with an optional MPFR function, so
// the random loops and the fixed cases share one description of each operation. MPFR is consulted
// only where the x87 reports no fault. Random operands come from fixed seeds, so a failing run can
// be repeated.
constexpr int kRandomPairs = 2'000'000;
constexpr int kRefereeEvery = 8;  // MPFR checks every eighth random case
constexpr int kReportedFailures = 10;

// The x87 path's rules around the hardware operations.
Outcome x87Divide(long double a, long double b) {
  // The hardware would answer a zero divisor with an infinity or a NaN, so the fault is chosen
  // before dividing: 5 / 0 is DivisionByZero, 0 / 0 is Overflow.
  if (b == 0) return faultOutcome(a == 0 ? RunTimeFault::Overflow : RunTimeFault::DivisionByZero);
  return hardwareOutcome(a / b);
}
Outcome x87SquareRoot(long double a) {
  if (a < 0) return faultOutcome(RunTimeFault::IllegalFunctionCall);
  return hardwareOutcome(std::sqrt(a));
}
Outcome x87StoreToFloat(long double a) {
  // The check has to follow the narrowing, because rounding alone can reach infinity: FLT_MAX +
  // 2^103 lies halfway to 2^128 and goes up. Values too small for a float become denormals or
  // zeros and are no fault here.
  const float stored = static_cast<float>(a);
  if (std::isinf(stored)) return faultOutcome(RunTimeFault::Overflow);
  return {std::nullopt, std::bit_cast<std::uint32_t>(stored)};
}
Outcome x87StoreToDouble(long double a) { return {std::nullopt, std::bit_cast<std::uint64_t>(static_cast<double>(a))}; }
template <typename Int>
Outcome x87ToInteger(long double a) {
  const long double whole = std::nearbyint(a);
  // The range is tested after rounding to nearest even, so for int16 -32768.5 becomes -32768 and
  // fits, while 32767.5 becomes 32768 and overflows. The test is negated so that a NaN, which
  // fails both comparisons, also ends as a fault before the cast, which is undefined for values
  // out of range.
  if (!(whole >= std::numeric_limits<Int>::min() && whole <= std::numeric_limits<Int>::max())) {
    return faultOutcome(RunTimeFault::Overflow);
  }
  return {std::nullopt, static_cast<UInt128>(static_cast<Int>(whole))};
}

struct BinaryOperation {
  const char* name;
  std::function<Outcome(long double, long double)> x87;
  std::function<Outcome(SoftExtended, SoftExtended)> soft;
  Referee::Binary mpfr;  // null where the operation is exact and needs no referee
};

// HardCasesAreBitIdentical picks these entries by index and the random test seeds them by
// position, so inserting or reordering entries affects both.
const BinaryOperation kArithmetic[] = {
    {"+", [](long double a, long double b) { return hardwareOutcome(a + b); },
     [](SoftExtended a, SoftExtended b) { return softOutcome([&] { return a + b; }); }, mpfr_add},
    {"-", [](long double a, long double b) { return hardwareOutcome(a - b); },
     [](SoftExtended a, SoftExtended b) { return softOutcome([&] { return a - b; }); }, mpfr_sub},
    {"*", [](long double a, long double b) { return hardwareOutcome(a * b); },
     [](SoftExtended a, SoftExtended b) { return softOutcome([&] { return a * b; }); }, mpfr_mul},
    {"/", x87Divide, [](SoftExtended a, SoftExtended b) { return softOutcome([&] { return a / b; }); }, mpfr_div},
};

// Comparisons as one outcome: the five answers as five bits.
Outcome comparisonBits(bool eq, bool lt, bool gt, bool le, bool ge) {
  // Less gives 2 + 8 = 10, equal 1 + 8 + 16 = 25 and greater 4 + 16 = 20, so one wrong operator
  // changes the number even if the other four are right.
  return {std::nullopt, static_cast<UInt128>(eq | lt << 1 | gt << 2 | le << 3 | ge << 4)};
}
const BinaryOperation kComparisons = {
    "compare", [](long double a, long double b) { return comparisonBits(a == b, a<b, a> b, a <= b, a >= b); },
    [](SoftExtended a, SoftExtended b) { return comparisonBits(a == b, a<b, a> b, a <= b, a >= b); }, nullptr};

struct UnaryOperation {
  const char* name;
  std::function<Outcome(long double)> x87;
  std::function<Outcome(SoftExtended)> soft;
  // Null also changes the operands: the random test then draws from conversionOperand instead of
  // random.any().
  Referee::Unary mpfr;
};

const UnaryOperation kUnary[] = {
    {"sqrt", x87SquareRoot, [](SoftExtended a) { return softOutcome([&] { return sqrt(a); }); }, mpfr_sqrt},
    {"negate", [](long double a) { return hardwareOutcome(-a); },
     [](SoftExtended a) { return softOutcome([&] { return -a; }); }, nullptr},
    {"abs", [](long double a) { return hardwareOutcome(std::fabs(a)); },
     [](SoftExtended a) { return softOutcome([&] { return abs(a); }); }, nullptr},
    {"store to Single", x87StoreToFloat,
     [](SoftExtended a) { return softOutcome([&] { return std::bit_cast<std::uint32_t>(a.roundToFloat()); }); },
     nullptr},
    {"store to binary64", x87StoreToDouble,
     [](SoftExtended a) { return softOutcome([&] { return std::bit_cast<std::uint64_t>(a.roundToDouble()); }); },
     nullptr},
    {"to int32", x87ToInteger<std::int32_t>,
     [](SoftExtended a) { return softOutcome([&] { return a.roundToInt32(); }); }, nullptr},
    {"to int16", x87ToInteger<std::int16_t>,
     [](SoftExtended a) { return softOutcome([&] { return a.roundToInt16(); }); }, nullptr},
};

// Operands for the integer conversions and stores: values around the ranges
// that matter, halves (ties) included.
long double conversionOperand(RandomOperands& random) {
  switch (random.below(4)) {
    case 0:
      // Shifting by 0 to 63 places spreads the magnitudes, and halving turns every odd integer
      // into a tie: a shift of 60 leaves -8 to 7, hence -4 to 3.5 in steps of a half.
      return std::ldexp(static_cast<long double>(static_cast<std::int64_t>(random.bits()) >> random.below(64)), -1);
    case 1:
      // The second argument is a width: this covers -70000 to 70000, past both ends of int16.
      return random.uniform(-70000, 140000);
    case 2:
      return std::ldexp(random.uniform(-1, 2), static_cast<int>(random.below(300)) - 160);  // around the Single range
    default:
      return random.any();
  }
}

void checkBinary(const BinaryOperation& op, std::uint64_t seed, Referee& referee) {
  RandomOperands random(seed);
  int failures = 0;
  for (int i = 0; i < kRandomPairs; ++i) {
    const long double a = random.any();
    // Independent draws seldom cancel or compare equal, so every third b is taken from near(a).
    // Since 3 and 8 share no factor, the refereed cases include such pairs too, at i = 0, 24, 48
    // and so on.
    const long double b = i % 3 == 0 ? random.near(a) : random.any();
    const Outcome x87 = op.x87(a, b);
    // The new variable already hides the function of the same name within its own initializer, so
    // the function needs its qualifier.
    const Outcome soft = op.soft(testing::soft(a), testing::soft(b));
    bool agree = soft == x87;
    // A disagreement is already a failure and a fault has no number to check, so the referee is
    // asked only about agreed numeric results. It can still turn agreement into a failure when
    // both sides are wrong alike.
    if (agree && op.mpfr && i % kRefereeEvery == 0 && !x87.fault) {
      agree = x87 == hardwareOutcome(referee.binary(op.mpfr, a, b));
    }
    // The increment runs only on a failure and goes on counting after the tenth, so the final
    // check reports the full total while the printed cases stay few.
    if (!agree && ++failures <= kReportedFailures) {
      ADD_FAILURE() << encodingOf(a) << ' ' << op.name << ' ' << encodingOf(b) << ": soft " << soft << ", x87 " << x87;
    }
  }
  EXPECT_EQ(failures, 0) << op.name;
}

TEST(SoftVersusX87, ArithmeticOnRandomOperands) {
  Referee referee;
  // Seeds 1 to 4 follow the table's order. Comparisons take 11, the unary table 21 to 27 and the
  // loads 31, so no two operations share a seed.
  std::uint64_t seed = 1;
  for (const BinaryOperation& op : kArithmetic) checkBinary(op, seed++, referee);
}

TEST(SoftVersusX87, ComparisonsOnRandomOperands) {
  Referee referee;
  checkBinary(kComparisons, 11, referee);
}

TEST(SoftVersusX87, RootsStoresAndConversionsOnRandomOperands) {
  Referee referee;
  std::uint64_t seed = 21;
  for (const UnaryOperation& op : kUnary) {
    RandomOperands random(seed++);
    int failures = 0;
    for (int i = 0; i < kRandomPairs; ++i) {
      const long double a = op.mpfr ? random.any() : conversionOperand(random);
      const Outcome x87 = op.x87(a);
      const Outcome soft = op.soft(testing::soft(a));
      bool agree = soft == x87;
      if (agree && op.mpfr && i % kRefereeEvery == 0 && !x87.fault) {
        agree = x87 == hardwareOutcome(referee.unary(op.mpfr, a));
      }
      if (!agree && ++failures <= kReportedFailures) {
        ADD_FAILURE() << op.name << ' ' << encodingOf(a) << ": soft " << soft << ", x87 " << x87;
      }
    }
    EXPECT_EQ(failures, 0) << op.name;
  }
}

TEST(SoftVersusX87, LoadsOfSinglesAndDoublesAreExact) {
  RandomOperands random(31);
  int failures = 0;
  for (int i = 0; i < kRandomPairs; ++i) {
    // Raw bits can form any exponent, denormals included, so infinities and NaNs turn up too and
    // are skipped by the isfinite tests.
    const auto floatBits = static_cast<std::uint32_t>(random.bits());
    const std::uint64_t doubleBits = random.bits();
    const float f = std::bit_cast<float>(floatBits);
    const double d = std::bit_cast<double>(doubleBits);
    // Widening to long double is exact, so the cast gives the expected bits. Both checks share one
    // failure counter and its printing limit.
    if (std::isfinite(f) && !sameBits(SoftExtended(f), static_cast<long double>(f)) &&
        ++failures <= kReportedFailures) {
      ADD_FAILURE() << "float 0x" << std::hex << floatBits;
    }
    if (std::isfinite(d) && !sameBits(SoftExtended::fromDouble(d), static_cast<long double>(d)) &&
        ++failures <= kReportedFailures) {
      ADD_FAILURE() << "double 0x" << std::hex << doubleBits;
    }
  }
  EXPECT_EQ(failures, 0);
}

// The corners, each checked against the x87 and against MPFR where it referees.
long double bits(int field, std::uint64_t significand, bool negative = false) {
  // The field is the biased exponent, 16383 for values from 1 up to 2, and bit 15 holds the sign.
  // The significand carries its leading one explicitly, so field 16383 with all 64 bits set is 2 -
  // 2^-63.
  return hardware(SoftExtended::Encoding{static_cast<std::uint16_t>(field | (negative ? 0x8000 : 0)), significand});
}
const long double kOne = 1.0L;
const long double kLargest = LDBL_MAX;
const long double kSmallestNormal = LDBL_MIN;
const long double kSmallestDenormal = LDBL_TRUE_MIN;
const long double kHalfLargestUlp = std::ldexp(1.0L, 16383 - 64);

struct PairCase {
  long double a, b;
};
const PairCase kHardPairs[] = {
    {kOne, std::ldexp(1.0L, -64)},                                     // tie, stays even
    {kOne + std::ldexp(1.0L, -63), std::ldexp(1.0L, -64)},             // tie, up to even
    {2 - std::ldexp(1.0L, -63), std::ldexp(1.0L, -64)},                // carry into the next binade
    {kOne, -std::ldexp(1.0L, -65)},                                    // tie just below a power of two
    {kOne, -std::ldexp(3.0L, -66)},                                    // just past that tie
    {bits(16383, ~std::uint64_t{0}), bits(16383, ~std::uint64_t{0})},  // (2 - 2^-63)^2 rounds across 4
    {kLargest, kLargest},
    {kLargest, kHalfLargestUlp},  // tie at the top: overflows
    {kLargest, std::nextafter(kHalfLargestUlp, 0.0L)},
    {kLargest, -kLargest},
    {kSmallestDenormal, 0.5L},
    {kSmallestDenormal, 0.75L},
    {kSmallestDenormal, 1.5L},
    {-kSmallestDenormal, 0.5L},
    {kSmallestNormal, -kSmallestDenormal},
    {kSmallestNormal, 2},
    {kSmallestNormal, 0.5L},
    {kSmallestDenormal, kLargest},
    {kLargest, kSmallestDenormal},
    {std::ldexp(1.0L, -8000), std::ldexp(1.0L, -8500)},
    {0.0L, 0.0L},
    {-0.0L, -0.0L},
    {-0.0L, 0.0L},
    {0.0L, -5},
    {-0.0L, 5},
    {5, 5},
    {5, -5},
    {1, 3},
    {1, 0},
    {-1, -0.0L},
    {std::ldexp(1.0L, 16000), std::ldexp(1.0L, -1000)},
};

// Several values are ties for some conversion: 16777219 lies between the floats 16777218 and
// 16777220 and goes to the latter, whose significand is even. 2^-150 is half the smallest float
// and goes to 0, while 3 * 2^-150 goes up to 2^-148.
const long double kHardSingles[] = {
    0.0L,
    -0.0L,
    0.5L,
    1.5L,
    2.5L,
    -2.5L,
    -0.5L,
    0.49999999999999999997L,
    6,
    32767.5L,
    -32768.5L,
    -32769.5L,
    2147483647.5L,
    -2147483648.5L,
    -2147483649.5L,
    std::ldexp(1.0L, 63),
    16777219,
    std::ldexp(1.0L, -150),
    std::ldexp(3.0L, -150),
    std::ldexp(1.0L, -150) * (1 + std::ldexp(1.0L, -63)),
    std::ldexp(1.0L, -126) * (1 - std::ldexp(1.0L, -25)),
    -std::ldexp(1.0L, -200),
    static_cast<long double>(FLT_MAX) + std::ldexp(1.0L, 103),
    std::nextafter(static_cast<long double>(FLT_MAX) + std::ldexp(1.0L, 103), 0.0L),
    static_cast<long double>(DBL_MAX) + std::ldexp(1.0L, 970),
    std::ldexp(1.0L, -1075),
    std::ldexp(3.0L, -1075),
    kLargest,
    kSmallestNormal,
    kSmallestDenormal,
    -kSmallestDenormal,
    2,
    0.25L,
    -1,
    kLargest * 0.25L,
};

TEST(SoftVersusX87, HardCasesAreBitIdentical) {
  Referee referee;
  for (const PairCase& c : kHardPairs) {
    for (const BinaryOperation* op :
         {&kArithmetic[0], &kArithmetic[1], &kArithmetic[2], &kArithmetic[3], &kComparisons}) {
      // Swapping matters for subtraction, division and the ordered comparisons: {1, 0} gives a
      // division fault in one order and 0 in the other.
      for (const auto& [a, b] : {std::pair{c.a, c.b}, std::pair{c.b, c.a}}) {
        const Outcome x87 = op->x87(a, b);
        EXPECT_EQ(op->soft(soft(a), soft(b)), x87) << encodingOf(a) << ' ' << op->name << ' ' << encodingOf(b);
        if (op->mpfr && !x87.fault) {
          EXPECT_EQ(hardwareOutcome(referee.binary(op->mpfr, a, b)), x87) << "MPFR: " << op->name;
        }
      }
    }
  }
  for (long double a : kHardSingles) {
    for (const UnaryOperation& op : kUnary) {
      const Outcome x87 = op.x87(a);
      EXPECT_EQ(op.soft(soft(a)), x87) << op.name << ' ' << encodingOf(a);
      if (op.mpfr && !x87.fault) {
        EXPECT_EQ(hardwareOutcome(referee.unary(op.mpfr, a)), x87) << "MPFR: " << op.name;
      }
    }
  }
}

}  // namespace
}  // namespace lattice::testing
