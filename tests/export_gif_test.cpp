// The animated GIF export, read back with giflib's decoder: the playback
// cycle and the build-up against the pages of headless runs with the same
// keys, in the standard colours, looping, with their delays.

#include <gtest/gtest.h>

#include <cmath>

#include "support/command.hpp"
#include "support/exported_pages.hpp"
#include "support/image_files.hpp"

namespace lattice {
namespace {

using testing::dumpPages;
using testing::kRgbiPalette;
using testing::readGif;
using testing::runLattice;
using testing::ScratchDirectory;
using testing::showsPage;

// A playback frame at the starting pace: one 19 ms page copy and 23 wait
// passes of 19/69 ms each.
constexpr double kFrameHundredths = (19.0 + 23 * 19.0 / 69.0) / 10.0;

struct ExpectedFrame {
  std::string page;
  int delayHundredths;
};

// Consecutive equal pages are one frame shown for their summed time.
std::vector<ExpectedFrame> mergeEqual(const std::vector<std::string>& pages, const std::vector<double>& hundredths) {
  std::vector<ExpectedFrame> frames;
  std::vector<double> totals;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (!frames.empty() && frames.back().page == pages[i]) {
      totals.back() += hundredths[i];
    } else {
      frames.push_back({pages[i], 0});
      totals.push_back(hundredths[i]);
    }
  }
  for (std::size_t i = 0; i < frames.size(); ++i) frames[i].delayHundredths = static_cast<int>(std::lround(totals[i]));
  return frames;
}

void expectAnimation(const std::string& path, int scale, const std::vector<ExpectedFrame>& expected) {
  const auto gif = readGif(path);
  ASSERT_TRUE(gif) << "giflib cannot decode " << path;
  EXPECT_EQ(gif->signature, "GIF89a");
  EXPECT_EQ(gif->width, 320 * scale);
  EXPECT_EQ(gif->height, scale == 1 ? 200 : 240 * scale);
  ASSERT_GE(gif->globalColours.size(), 16u);
  for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(gif->globalColours[i], kRgbiPalette[i]) << "colour " << i;
  EXPECT_EQ(gif->loopCount, 0) << "no NETSCAPE2.0 extension looping for ever";
  ASSERT_EQ(gif->frames.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_TRUE(showsPage(gif->frames[i].shown, expected[i].page, scale)) << "frame " << i;
    EXPECT_EQ(gif->frames[i].delayHundredths, expected[i].delayHundredths) << "frame " << i;
  }
}

TEST(ExportGif, PlaybackCyclesFramePagesOneToSixAtTheStartingPace) {
  ScratchDirectory dir;
  const auto result = runLattice({"--export", dir.path("cartoon.gif")});
  ASSERT_EQ(result.status, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");  // not a terminal: no progress
  const auto pages = dumpPages("");
  ASSERT_EQ(pages.size(), 8u);
  std::vector<ExpectedFrame> expected;
  for (int page = 1; page <= 6; ++page) expected.push_back({pages[static_cast<std::size_t>(page)], 3});
  expectAnimation(dir.path("cartoon.gif"), 2, expected);
  EXPECT_EQ(dir.entries().size(), 1u);  // no temporary left beside it
}

// Enter early in the drawing leaves frame pages that are equal (all black at
// commit 643, all but page 6 at 644); each run of equal pages becomes one
// frame with the time of the run.
TEST(ExportGif, PlaybackOfAShortDrawingMergesEqualFrames) {
  struct Case {
    std::string keys;
    int scale;
    std::size_t frames;
  };
  for (const Case& c : {Case{"643:enter", 2, 1}, Case{"644:enter", 3, 2}, Case{"5000:enter", 1, 6}}) {
    SCOPED_TRACE(c.keys);
    ScratchDirectory dir;
    const auto result =
        runLattice({"--export", dir.path("short.gif"), "--keys", c.keys, "--scale", std::to_string(c.scale)});
    ASSERT_EQ(result.status, 0) << result.standardError;
    const auto pages = dumpPages(c.keys);
    ASSERT_EQ(pages.size(), 8u);
    const std::vector<std::string> cycle(pages.begin() + 1, pages.begin() + 7);
    const auto expected = mergeEqual(cycle, std::vector<double>(6, kFrameHundredths));
    EXPECT_EQ(expected.size(), c.frames);
    expectAnimation(dir.path("short.gif"), c.scale, expected);
  }
}

// The build-up samples page 0 after every K-th commit and at the end; page 0
// after commit n is page 0 of a run stopped by Enter at commit n.
TEST(ExportGif, BuildUpSamplesTheVisualPageEveryKCommits) {
  constexpr int kEvery = 100;
  constexpr int kLastCommit = 1010;
  ScratchDirectory dir;
  const auto result = runLattice({"--export", dir.path("build.gif"), "--frames", "build", "--every",
                                  std::to_string(kEvery), "--keys", std::to_string(kLastCommit) + ":enter",
                                  "--scale", "1"});
  ASSERT_EQ(result.status, 0) << result.standardError;

  std::vector<int> samples;
  for (int commit = kEvery; commit <= kLastCommit; commit += kEvery) samples.push_back(commit);
  samples.push_back(kLastCommit);
  std::vector<std::string> shown;
  std::vector<double> hundredths;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const auto pages = dumpPages(std::to_string(samples[i]) + ":enter");
    ASSERT_EQ(pages.size(), 8u);
    shown.push_back(pages[0]);
    // 19 ms a commit until the next sample; the last picture stays 3 s.
    hundredths.push_back(i + 1 < samples.size() ? (samples[i + 1] - samples[i]) * 1.9 : 300.0);
  }
  const auto expected = mergeEqual(shown, hundredths);
  // Nothing shows on page 0 before commit 644, so the first six samples are
  // one black frame of 6 x 100 commits.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(expected.front().page, std::string(64000, '\0'));
  EXPECT_EQ(expected.front().delayHundredths, 1140);
  expectAnimation(dir.path("build.gif"), 1, expected);
}

}  // namespace
}  // namespace lattice
