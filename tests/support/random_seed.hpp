#pragma once
// The seed of a test's random choices (delays, moments): LATTICE_TEST_SEED
// where it is set, to replay a failed run, otherwise a fresh one. It is
// printed as the test starts, and a test names it in a trace so that every
// failure says how to replay it.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace lattice::testing {

class RandomSeed {
 public:
  RandomSeed() : value_(chosen()) { std::printf("%s\n", note().c_str()); }
  std::uint32_t value() const { return value_; }
  std::string note() const {
    return "random seed " + std::to_string(value_) + " (LATTICE_TEST_SEED=" + std::to_string(value_) + " replays it)";
  }

 private:
  static std::uint32_t chosen() {
    const char* given = std::getenv("LATTICE_TEST_SEED");
    if (given && *given) return static_cast<std::uint32_t>(std::strtoul(given, nullptr, 10));
    return std::random_device{}();
  }
  std::uint32_t value_;
};

}  // namespace lattice::testing
