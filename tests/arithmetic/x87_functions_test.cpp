// Sine, cosine and arctangent of the software Extended against the x87
// path's (the C library's long double functions) and against MPFR's
// correctly rounded results, on seeded random arguments.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <iostream>

#include "arithmetic/random_operands.hpp"
#include "arithmetic/referee.hpp"
#include "arithmetic/x87_bits.hpp"

namespace lattice::testing {
namespace {

// Evaluates sine, cosine and arctangent with SoftExtended and with the C library's long double
// functions on the same seeded arguments, and has MPFR give the correctly rounded value for every
// fourth one. Each test passes check() a function, a seed, a sample count and a generator of
// arguments; check() gathers a Tally, prints the first few failures and ends with a summary line.
// The software must match MPFR exactly and stay within kUlpsFromX87 of the library, while the
// library's own error is only reported.
struct Function {
  const char* name;
  long double (*x87)(long double);
  SoftExtended (*soft)(SoftExtended);
  Referee::Unary mpfr;
};

const Function kSine{"sin", [](long double x) { return std::sin(x); }, [](SoftExtended x) { return sin(x); }, mpfr_sin};
const Function kCosine{"cos", [](long double x) { return std::cos(x); }, [](SoftExtended x) { return cos(x); },
                       mpfr_cos};
const Function kArctangent{"atan", [](long double x) { return std::atan(x); }, [](SoftExtended x) { return atan(x); },
                           mpfr_atan};

// What the claims rest on: the software results are the correctly rounded
// ones wherever MPFR looked, and never more than this far from the x87's.
constexpr std::uint64_t kUlpsFromX87 = 1;

// softOff and x87Off count only arguments that MPFR saw, so they are to be read against refereed
// and not samples.
struct Tally {
  int samples = 0, refereed = 0;
  int softOff = 0, x87Off = 0, softVersusX87 = 0, singlesDiffer = 0;
  std::uint64_t softWorst = 0, x87Worst = 0, apartWorst = 0;
};

template <typename Argument>
void check(const Function& f, std::uint64_t seed, int samples, Argument argument) {
  RandomOperands random(seed);
  Referee referee;
  Tally t;
  for (int i = 0; i < samples; ++i) {
    const long double x = argument(random);
    const SoftExtended soft = f.soft(testing::soft(x));
    const long double x87 = f.x87(x);
    const std::uint64_t apart = ulpsApart(soft.encoding(), encodingOf(x87));
    ++t.samples;
    t.softVersusX87 += apart != 0;
    t.apartWorst = std::max(t.apartWorst, apart);
    // One ulp can put the two results on different sides of a rounding boundary between floats, so
    // closeness alone does not settle this. Comparing bits also tells -0 from +0, which ulpsApart
    // counts as equal.
    if (std::bit_cast<std::uint32_t>(soft.roundToFloat()) != std::bit_cast<std::uint32_t>(static_cast<float>(x87))) {
      if (++t.singlesDiffer <= 5) ADD_FAILURE() << f.name << ' ' << encodingOf(x) << ": the stored Singles differ";
    }
    if (apart > kUlpsFromX87 && t.softVersusX87 <= 5) {
      ADD_FAILURE() << f.name << ' ' << encodingOf(x) << ": soft " << soft.encoding() << ", x87 " << encodingOf(x87);
    }
    if (i % 4 == 0) {
      const SoftExtended::Encoding exact = encodingOf(referee.unary(f.mpfr, x));
      const std::uint64_t softError = ulpsApart(soft.encoding(), exact);
      const std::uint64_t x87Error = ulpsApart(encodingOf(x87), exact);
      ++t.refereed;
      t.softOff += softError != 0;
      t.x87Off += x87Error != 0;
      t.softWorst = std::max(t.softWorst, softError);
      t.x87Worst = std::max(t.x87Worst, x87Error);
      if (softError != 0 && t.softOff <= 5) {
        ADD_FAILURE() << f.name << ' ' << encodingOf(x) << ": soft " << soft.encoding() << ", MPFR " << exact;
      }
    }
  }
  EXPECT_EQ(t.softOff, 0) << f.name;
  EXPECT_LE(t.apartWorst, kUlpsFromX87) << f.name;
  EXPECT_EQ(t.singlesDiffer, 0) << f.name;
  std::cout << f.name << ": " << t.samples << " arguments, soft and x87 differ on " << t.softVersusX87 << " (at most "
            << t.apartWorst << " ulp); against MPFR on " << t.refereed << ": soft off on " << t.softOff << " (worst "
            << t.softWorst << " ulp), x87 off on " << t.x87Off << " (worst " << t.x87Worst << " ulp)\n";
}

constexpr int kSamples = 2'000'000;

// The program's angles lie between -2 and 8.
long double programAngle(RandomOperands& random) { return random.uniform(-2, 10); }

// Any magnitude from 2^-70 to 2^31, where the functions are defined.
long double anyAngle(RandomOperands& random) {
  // uniform(1, 1) starts at 1 with width 1, and the exponent runs from -70 to 30, so the product
  // ends at 2^31 and small angles are sampled as often as large ones.
  const long double x = std::ldexp(random.uniform(1, 1), static_cast<int>(random.below(101)) - 70);
  return random.below(2) != 0 ? -x : x;
}

// Quotients of every size, as the program's dy/dx could be.
long double anyQuotient(RandomOperands& random) {
  if (random.below(2) != 0) return programAngle(random);
  // Exponents from -200 to 200 take the quotient far past the point where the arctangent's long
  // double result stops changing near pi/2.
  const long double x = std::ldexp(random.uniform(1, 1), static_cast<int>(random.below(401)) - 200);
  return random.below(2) != 0 ? -x : x;
}

TEST(SoftFunctionsVersusX87, SineOnTheProgramsAngles) { check(kSine, 41, kSamples, programAngle); }
TEST(SoftFunctionsVersusX87, CosineOnTheProgramsAngles) { check(kCosine, 42, kSamples, programAngle); }
// A quarter of kSamples is 500,000 arguments, 125,000 of them refereed. The seeds differ from test
// to test, so sine and cosine draw from separate sequences.
TEST(SoftFunctionsVersusX87, SineUpTo2To31) { check(kSine, 43, kSamples / 4, anyAngle); }
TEST(SoftFunctionsVersusX87, CosineUpTo2To31) { check(kCosine, 44, kSamples / 4, anyAngle); }
TEST(SoftFunctionsVersusX87, ArctangentOfAnyQuotient) { check(kArctangent, 45, kSamples, anyQuotient); }

}  // namespace
}  // namespace lattice::testing
