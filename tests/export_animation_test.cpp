// The looping animations, GIF and WebP, read back with giflib's and
// libwebp's own decoders: the playback cycle and the build-up against the
// pages of headless runs with the same keys, in the standard colours,
// looping for ever, with delays that keep the program's pace.

#include <gtest/gtest.h>

#include <numeric>
#include <optional>

#include "support/command.hpp"
#include "support/exported_pages.hpp"
#include "support/image_files.hpp"

namespace lattice {
namespace {

using testing::dumpPages;
using testing::kRgbiPalette;
using testing::Picture;
using testing::runLattice;
using testing::ScratchDirectory;
using testing::showsPage;

// Times here are in thirds of a millisecond, in which all of them are whole:
// a playback frame at the starting pace is one 19 ms page copy and 23 wait
// passes of 19/69 ms, 76 thirds; a commit of the drawing is a page copy.
constexpr long kPlaybackFrame = 76;
constexpr long kCommit = 57;
constexpr long kFinalHold = 9000;  // 3 s
constexpr long kOneSecond = 3000;

struct Format {
  std::string extension;
  long unit;     // a delay unit in thirds: a hundredth, a millisecond
  int shortest;  // the shortest delay written, in units
};

void PrintTo(const Format& format, std::ostream* out) { *out << format.extension; }

struct Frame {
  Picture shown;
  int delay = 0;  // units
};

struct Animation {
  int width = 0;
  int height = 0;
  std::optional<int> loopCount;
  std::vector<Frame> frames;
};

// The file decoded, with what only one of the formats says checked on the way.
std::optional<Animation> decode(const Format& format, const std::string& path) {
  Animation animation;
  if (format.extension == "gif") {
    const auto gif = testing::readGif(path);
    if (!gif) return std::nullopt;
    EXPECT_EQ(gif->signature, "GIF89a");
    EXPECT_GE(gif->globalColours.size(), 16u);
    for (std::size_t i = 0; i < 16 && i < gif->globalColours.size(); ++i)
      EXPECT_EQ(gif->globalColours[i], kRgbiPalette[i]) << "colour " << i;
    animation = {gif->width, gif->height, gif->loopCount, {}};
    for (const auto& frame : gif->frames) animation.frames.push_back({frame.shown, frame.delayHundredths});
  } else {
    const auto webp = testing::readWebp(path);
    if (!webp) return std::nullopt;
    animation = {webp->width, webp->height, webp->loopCount, {}};
    for (const auto& frame : webp->frames) {
      EXPECT_TRUE(frame.lossless);
      animation.frames.push_back({frame.shown, frame.delayMilliseconds});
    }
  }
  return animation;
}

// A page on screen, and for how long (thirds).
struct Shown {
  std::string page;
  long time;
};

struct ExpectedFrame {
  std::string page;
  int delay;
};

long nearestUnit(long time, long unit) { return (2 * time + unit) / (2 * unit); }

// Consecutive equal pages are one frame, shown for their summed time; each
// frame ends at the unit nearest to its end on the timeline.
std::vector<ExpectedFrame> expectedFrames(const std::vector<Shown>& shown, const Format& format) {
  std::vector<ExpectedFrame> frames;
  std::vector<long> ends;
  long time = 0;
  for (const Shown& s : shown) {
    time += s.time;
    if (!frames.empty() && frames.back().page == s.page) {
      ends.back() = time;
    } else {
      frames.push_back({s.page, 0});
      ends.push_back(time);
    }
  }
  long before = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    frames[i].delay = static_cast<int>(nearestUnit(ends[i], format.unit) - before);
    before += frames[i].delay;
  }
  return frames;
}

// Frame pages 1 to 6, `cycles` times over.
std::vector<Shown> playback(const std::vector<std::string>& pages, int cycles) {
  std::vector<Shown> shown;
  for (int cycle = 0; cycle < cycles; ++cycle)
    for (std::size_t page = 1; page <= 6; ++page) shown.push_back({pages.at(page), kPlaybackFrame});
  return shown;
}

// The fewest cycles of six frames that last a whole number of units.
int cyclesComingOutEven(const Format& format) {
  int cycles = 1;
  while (cycles * 6 * kPlaybackFrame % format.unit != 0) ++cycles;
  return cycles;
}

void expectAnimation(const Format& format, const std::string& path, int scale,
                     const std::vector<ExpectedFrame>& expected) {
  const auto animation = decode(format, path);
  ASSERT_TRUE(animation) << "cannot decode " << path;
  EXPECT_EQ(animation->width, 320 * scale);
  EXPECT_EQ(animation->height, scale == 1 ? 200 : 240 * scale);
  ASSERT_EQ(animation->frames.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_TRUE(showsPage(animation->frames[i].shown, expected[i].page, scale)) << "frame " << i;
  // libwebp writes an animation of one frame as a still picture, which has
  // neither a loop nor a delay.
  if (format.extension == "webp" && expected.size() == 1) return;
  EXPECT_EQ(animation->loopCount, 0) << "not looping for ever";
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(animation->frames[i].delay, expected[i].delay) << "frame " << i;
    EXPECT_GE(animation->frames[i].delay, format.shortest) << "frame " << i;
  }
}

class ExportAnimation : public ::testing::TestWithParam<Format> {
 protected:
  std::string name(const std::string& stem) const { return stem + "." + GetParam().extension; }
};

INSTANTIATE_TEST_SUITE_P(Formats, ExportAnimation, ::testing::Values(Format{"gif", 30, 2}, Format{"webp", 3, 11}),
                         [](const ::testing::TestParamInfo<Format>& info) { return info.param.extension; });

// The file holds as many cycles as it takes for them to last a whole number
// of its units, so that looping it keeps the program's pace exactly: five
// cycles of 152 ms in GIF hundredths, one in WebP milliseconds.
TEST_P(ExportAnimation, PlaybackCyclesFramePagesAtTheProgramsPace) {
  ScratchDirectory dir;
  const auto result = runLattice({"--export", dir.path(name("cartoon"))});
  ASSERT_EQ(result.status, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");  // not a terminal: no progress
  const auto pages = dumpPages("");
  ASSERT_EQ(pages.size(), 8u);
  const int cycles = cyclesComingOutEven(GetParam());
  EXPECT_EQ(cycles, GetParam().extension == "gif" ? 5 : 1);
  const auto expected = expectedFrames(playback(pages, cycles), GetParam());
  ASSERT_EQ(expected.size(), 6u * static_cast<std::size_t>(cycles));
  const long total = std::accumulate(expected.begin(), expected.end(), 0L,
                                     [](long sum, const ExpectedFrame& frame) { return sum + frame.delay; });
  EXPECT_EQ(total * GetParam().unit, cycles * 6 * kPlaybackFrame);
  expectAnimation(GetParam(), dir.path(name("cartoon")), 2, expected);
  EXPECT_EQ(dir.entries().size(), 1u);  // no temporary left beside it
}

// Enter early in the drawing leaves frame pages that are equal (all black at
// commit 643, all but page 6 at 644); each run of equal pages becomes one
// frame with the time of the run.
TEST_P(ExportAnimation, PlaybackOfAShortDrawingMergesEqualFrames) {
  struct Case {
    std::string keys;
    int scale;
    std::size_t framesPerCycle;
  };
  for (const Case& c : {Case{"643:enter", 2, 0}, Case{"644:enter", 3, 2}, Case{"5000:enter", 1, 6}}) {
    SCOPED_TRACE(c.keys);
    ScratchDirectory dir;
    const auto result =
        runLattice({"--export", dir.path(name("short")), "--keys", c.keys, "--scale", std::to_string(c.scale)});
    ASSERT_EQ(result.status, 0) << result.standardError;
    const auto pages = dumpPages(c.keys);
    ASSERT_EQ(pages.size(), 8u);
    const int cycles = cyclesComingOutEven(GetParam());
    const auto expected = expectedFrames(playback(pages, cycles), GetParam());
    // All black: one frame for all the cycles.
    EXPECT_EQ(expected.size(), c.framesPerCycle == 0 ? 1 : c.framesPerCycle * static_cast<std::size_t>(cycles));
    expectAnimation(GetParam(), dir.path(name("short")), c.scale, expected);
  }
}

// The build-up samples page 0 after every K-th commit and at the end; page 0
// after commit n is page 0 of a run stopped by Enter at commit n.
TEST_P(ExportAnimation, BuildUpSamplesTheVisualPageEveryKCommits) {
  constexpr int kEvery = 100;
  constexpr int kLastCommit = 1010;
  ScratchDirectory dir;
  const auto result =
      runLattice({"--export", dir.path(name("build")), "--frames", "build", "--every", std::to_string(kEvery), "--keys",
                  std::to_string(kLastCommit) + ":enter", "--scale", "1"});
  ASSERT_EQ(result.status, 0) << result.standardError;

  std::vector<int> samples;
  for (int commit = kEvery; commit <= kLastCommit; commit += kEvery) samples.push_back(commit);
  samples.push_back(kLastCommit);
  std::vector<Shown> shown;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const auto pages = dumpPages(std::to_string(samples[i]) + ":enter");
    ASSERT_EQ(pages.size(), 8u);
    // 19 ms a commit until the next sample; the last picture stays 3 s.
    shown.push_back({pages[0], i + 1 < samples.size() ? (samples[i + 1] - samples[i]) * kCommit : kFinalHold});
  }
  // Nothing shows on page 0 before commit 644, so the first six samples are
  // black, 6 x 100 commits, 11.4 s: the file holds that black a second.
  for (std::size_t i = 0; i < 6; ++i) ASSERT_EQ(shown[i].page, std::string(64000, '\0')) << i;
  ASSERT_NE(shown[6].page, std::string(64000, '\0'));
  shown.erase(shown.begin() + 1, shown.begin() + 6);
  shown.front().time = kOneSecond;
  const auto expected = expectedFrames(shown, GetParam());
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(expected.front().page, std::string(64000, '\0'));
  EXPECT_EQ(expected.front().delay * GetParam().unit, kOneSecond);
  expectAnimation(GetParam(), dir.path(name("build")), 1, expected);
}

// A build-up frame of one commit lasts 19 ms, 1.9 hundredths: the GIF shows
// it for 20 ms, never 10, and the time added so is not taken back from the
// last picture's hold.
TEST(ExportGifTiming, FramesShorterThanTwoHundredthsLastTwo) {
  ScratchDirectory dir;
  const auto result = runLattice(
      {"--export", dir.path("build.gif"), "--frames", "build", "--every", "1", "--keys", "700:enter", "--scale", "1"});
  ASSERT_EQ(result.status, 0) << result.standardError;
  const auto gif = testing::readGif(dir.path("build.gif"));
  ASSERT_TRUE(gif);
  ASSERT_GT(gif->frames.size(), 20u);
  int total = 0;
  for (const auto& frame : gif->frames) {
    EXPECT_GE(frame.delayHundredths, 2);
    total += frame.delayHundredths;
  }
  EXPECT_EQ(gif->frames.back().delayHundredths, 300);
  // The black opening (commits 1 to 643) held a second, every frame after
  // it 2 hundredths at least, and the hold.
  EXPECT_EQ(gif->frames.front().delayHundredths, 100);
  EXPECT_GE(total, 100 + 2 * static_cast<int>(gif->frames.size() - 2) + 300);
}

}  // namespace
}  // namespace lattice
