// Every export's largest resident size stays within 512 MB at the largest
// scale its format takes, on any number of cores: libx264's threads and
// look-ahead are bounded by the picture's size. The videos are short, since
// libx264 takes all of its memory within the first frames (one a thread,
// the look-ahead and six reference pictures); bench/export_memory.cpp
// measures the full exports.

#include <gtest/gtest.h>

#include "support/command.hpp"

namespace lattice {
namespace {

using testing::runLattice;
using testing::ScratchDirectory;

constexpr long kBoundKilobytes = 512 * 1024;

TEST(ExportMemory, StaysWithinTheBoundAtTheLargestScales) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' shadow memory and quarantine grow every allocation";
#endif
  if (testing::runsUnderAnEmulator()) GTEST_SKIP() << "an emulator's memory is not the emulated program's";
  const std::vector<std::vector<std::string>> exports = {
      {"--export", "cartoon.mp4", "--scale", "8", "--seconds", "1"},
      {"--export", "build.mp4", "--scale", "8", "--frames", "build", "--every", "10", "--keys", "500:enter"},
      {"--export", "cartoon.webp", "--scale", "16"},
      {"--export", "cartoon.gif", "--scale", "16"},
      {"--export", "page.png", "--scale", "16"},
  };
  for (std::vector<std::string> arguments : exports) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    ScratchDirectory dir;
    arguments[1] = dir.path(arguments[1]);
    const auto result = runLattice(arguments);
    ASSERT_EQ(result.status, 0) << result.standardError;
    EXPECT_GT(result.peakResidentKilobytes, 0);
    EXPECT_LE(result.peakResidentKilobytes, kBoundKilobytes);
  }
}

}  // namespace
}  // namespace lattice
