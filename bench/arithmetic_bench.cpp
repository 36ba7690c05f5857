// The cost of each Extended operation on both arithmetic paths, side by
// side in one run: the x87 through long double and the software Extended.

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>

#include "platform/extended_soft.hpp"
#include "platform/extended_x87.hpp"

namespace lattice {
namespace {

// Arguments like the program's: angles between -2 and 8, lengths near 150.
template <typename Number>
std::array<Number, 64> arguments() {
  // The values rise evenly from -200 / 63 + 0.37, about -2.80, at i = 0 to 430 / 63 + 0.37, about
  // 7.20, at i = 63. None is 0 (the nearest is about 0.05, at i = 18), so each can be a divisor.
  std::array<Number, 64> a{};
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = Number(static_cast<int>(i) * 10 - 200) / 63 + Number(0.37f);
  return a;
}

template <typename Number, typename Operation>
void run(benchmark::State& state, Operation operation) {
  const auto a = arguments<Number>();
  std::size_t i = 0;
  for (auto _ : state) {
    // The mask wraps the index and needs the array's size to stay a power of two. The second
    // operand lies 17 places ahead, so the two differ, and DoNotOptimize keeps the unused result
    // from being dropped.
    benchmark::DoNotOptimize(operation(a[i & 63], a[(i + 17) & 63]));
    ++i;
  }
}

template <typename Number>
void BM_Add(benchmark::State& s) {
  run<Number>(s, [](Number x, Number y) { return x + y; });
}
template <typename Number>
void BM_Multiply(benchmark::State& s) {
  run<Number>(s, [](Number x, Number y) { return x * y; });
}
template <typename Number>
void BM_Divide(benchmark::State& s) {
  run<Number>(s, [](Number x, Number y) { return x / y; });
}
template <typename Number>
void BM_SquareRoot(benchmark::State& s) {
  // The time includes a multiplication and an addition. The sum stays positive: y is below 0 only
  // at i = 0 and from i = 47 on, where x * x is above 7.
  run<Number>(s, [](Number x, Number y) { return sqrt(x * x + y); });
}
template <typename Number>
void BM_Sine(benchmark::State& s) {
  run<Number>(s, [](Number x, Number) { return sin(x); });
}
template <typename Number>
void BM_Cosine(benchmark::State& s) {
  run<Number>(s, [](Number x, Number) { return cos(x); });
}
template <typename Number>
void BM_Arctangent(benchmark::State& s) {
  // The time includes a division, which BM_Divide measures alone.
  run<Number>(s, [](Number x, Number y) { return atan(x / y); });
}
template <typename Number>
void BM_StoreToSingle(benchmark::State& s) {
  run<Number>(s, [](Number x, Number) { return x.roundToFloat(); });
}

// The last line has no semicolon because each use brings its own.
#define LATTICE_BOTH_PATHS(name)         \
  BENCHMARK_TEMPLATE(name, X87Extended); \
  BENCHMARK_TEMPLATE(name, SoftExtended)

LATTICE_BOTH_PATHS(BM_Add);
LATTICE_BOTH_PATHS(BM_Multiply);
LATTICE_BOTH_PATHS(BM_Divide);
LATTICE_BOTH_PATHS(BM_SquareRoot);
LATTICE_BOTH_PATHS(BM_Sine);
LATTICE_BOTH_PATHS(BM_Cosine);
LATTICE_BOTH_PATHS(BM_Arctangent);
LATTICE_BOTH_PATHS(BM_StoreToSingle);

}  // namespace
}  // namespace lattice

BENCHMARK_MAIN();
