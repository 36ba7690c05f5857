// The MP4 export, read back with FFmpeg's libavformat and libavcodec: an
// H.264 stream in yuv420p of the expected size, pixel shape, frame rate,
// duration and frame count, each decoded frame (in RGB) close to the page it
// should show and far from every other page, and the file's index before its
// data.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "support/command.hpp"
#include "support/exported_pages.hpp"
#include "support/video_file.hpp"

namespace lattice {
namespace {

using testing::dumpPages;
using testing::Fraction;
using testing::Picture;
using testing::runLattice;
using testing::ScratchDirectory;

// How near a decoded frame is to the page it should show. Measured: at most
// 4.8 % of the pixels (scale 2, the complete scene) are off its colours by
// more than 48 in a channel, where a 2 x 2 block of colour samples straddles
// two page rows (a page row is 2.4 video rows at scale 2) or encoding blurs
// an edge; one frame page differs from the next in 8.6 % to 8.9 % of the
// pixels. And where two pages differ (a few hundred pixels between two
// samples of the build-up), at least 97 % of those pixels are nearer to the
// right page than to the other.
constexpr int kColourTolerance = 48;
constexpr double kOffShare = 0.06;
constexpr double kNearerShare = 0.95;

// A playback frame at the starting pace: 19 ms + 23 x 19/69 ms = 76/3 ms.
const Fraction kPlaybackFrameSeconds{76, 3000};

struct VideoCheck {
  int width, height;
  Fraction sampleAspectRatio;
  Fraction frameSeconds;
  // The page each frame shows, in order.
  std::vector<std::string> framePages;
  int scale;
};

void expectVideo(const std::string& path, const VideoCheck& check) {
  std::set<std::string> distinct(check.framePages.begin(), check.framePages.end());
  std::vector<std::string> pages(distinct.begin(), distinct.end());
  std::vector<Picture> pictures;
  for (const std::string& page : pages) pictures.push_back(testing::pagePicture(page, check.scale));
  std::size_t frame = 0;
  const auto video = testing::readVideo(path, [&](const Picture& decoded) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    ASSERT_LT(frame, check.framePages.size());
    const std::string& page = check.framePages[frame++];
    const std::size_t right = static_cast<std::size_t>(std::find(pages.begin(), pages.end(), page) - pages.begin());
    const double off = testing::differingShare(decoded, pictures[right], kColourTolerance);
    double worst = 1;
    for (std::size_t i = 0; i < pages.size(); ++i)
      if (i != right) worst = std::min(worst, testing::nearerShare(decoded, pictures[right], pictures[i]));
    EXPECT_LT(off, kOffShare) << "far from its page";
    EXPECT_GT(worst, kNearerShare) << "as near to another page";
  });
  ASSERT_TRUE(video) << "cannot decode " << path;
  // The index before the data, so that a browser plays the file as it
  // arrives from a web server.
  const std::vector<std::string> boxes = testing::topLevelBoxes(path);
  ASSERT_FALSE(boxes.empty()) << "boxes that do not fill " << path;
  EXPECT_EQ(boxes.front(), "ftyp");
  const auto index = std::find(boxes.begin(), boxes.end(), "moov"),
             data = std::find(boxes.begin(), boxes.end(), "mdat");
  EXPECT_LT(index, data) << ::testing::PrintToString(boxes);
  EXPECT_NE(data, boxes.end()) << ::testing::PrintToString(boxes);
  EXPECT_NE(video->container.find("mp4"), std::string::npos) << video->container;
  EXPECT_EQ(video->codec, "h264");
  EXPECT_EQ(video->pixelFormat, "yuv420p");
  EXPECT_EQ(video->width, check.width);
  EXPECT_EQ(video->height, check.height);
  EXPECT_EQ(video->sampleAspectRatio, check.sampleAspectRatio);
  const auto frames = static_cast<std::int64_t>(check.framePages.size());
  EXPECT_EQ(frame, check.framePages.size());
  ASSERT_EQ(video->frameTimes.size(), check.framePages.size());
  // A constant rate, exactly the frame time, from 0.
  EXPECT_EQ(video->frameRate, (Fraction{check.frameSeconds.den, check.frameSeconds.num}));
  for (std::int64_t i = 0; i < frames; ++i)
    EXPECT_EQ(video->frameTimes[static_cast<std::size_t>(i)],
              (Fraction{i * check.frameSeconds.num, check.frameSeconds.den}))
        << "frame " << i;
  EXPECT_EQ(video->duration, (Fraction{frames * check.frameSeconds.num, check.frameSeconds.den}));
}

// The share of the page's pixels whose colour the decoded frame does not
// keep at the pixel's centre: off by more than 60 in a channel. A single
// point is a pixel of its own, so this is what tells whether the points
// survive the colour's sampling at half size.
double offCentreShare(const Picture& decoded, const std::string& page) {
  constexpr int kWidth = 320, kHeight = 200;
  int off = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const testing::Colour want =
          testing::kRgbiPalette[static_cast<std::uint8_t>(page[static_cast<std::size_t>(y * kWidth + x)])];
      const testing::Colour got =
          decoded.at((2 * x + 1) * decoded.width / (2 * kWidth), (2 * y + 1) * decoded.height / (2 * kHeight));
      if (std::abs(got.red - want.red) > 60 || std::abs(got.green - want.green) > 60 ||
          std::abs(got.blue - want.blue) > 60)
        ++off;
    }
  }
  return static_cast<double>(off) / (kWidth * kHeight);
}

// Frame pages 1 to 6 over and over.
std::vector<std::string> playbackPages(const std::vector<std::string>& pages, int frames) {
  std::vector<std::string> shown;
  for (int i = 0; i < frames; ++i) shown.push_back(pages.at(static_cast<std::size_t>(1 + i % 6)));
  return shown;
}

// 10 s by default, to the nearest whole cycle of 152 ms: 66 cycles.
TEST(ExportVideo, PlaybackIsTenSecondsOfH264AtTheProgramsFrameRate) {
  // The default length is the same on every CPU. Under an emulator, where
  // encoding these ten seconds took more than three minutes, the shorter
  // videos below check the encoding.
  if (testing::runsUnderAnEmulator()) GTEST_SKIP() << "ten seconds of video take minutes under an emulator";
  ScratchDirectory dir;
  // The length's default, at scale 2: a tenth of the pixels of the default
  // scale's, which the test below checks in a shorter video.
  const auto result = runLattice({"--export", dir.path("cartoon.mp4"), "--scale", "2"});
  ASSERT_EQ(result.status, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");
  const auto pages = dumpPages("");
  ASSERT_EQ(pages.size(), 8u);
  expectVideo(dir.path("cartoon.mp4"), {640, 480, {1, 1}, kPlaybackFrameSeconds, playbackPages(pages, 396), 2});
  EXPECT_EQ(dir.entries().size(), 1u);
}

// The default scale is 4, where the colour, sampled at half the size, keeps
// single points: at most 1 % of the pixel centres off by more than 60 (at
// scale 2, 2.4 % to 2.7 %).
TEST(ExportVideo, TheDefaultScaleKeepsSinglePoints) {
  ScratchDirectory dir;
  const auto result = runLattice({"--export", dir.path("cartoon.mp4"), "--seconds", "0.6"});
  ASSERT_EQ(result.status, 0) << result.standardError;
  const auto pages = dumpPages("");
  ASSERT_EQ(pages.size(), 8u);
  const std::vector<std::string> shown = playbackPages(pages, 24);
  expectVideo(dir.path("cartoon.mp4"), {1280, 960, {1, 1}, kPlaybackFrameSeconds, shown, 4});
  std::size_t frame = 0;
  double worst = 0;
  ASSERT_TRUE(testing::readVideo(dir.path("cartoon.mp4"), [&](const Picture& decoded) {
    if (frame < shown.size()) worst = std::max(worst, offCentreShare(decoded, shown[frame++]));
  }));
  EXPECT_EQ(frame, shown.size());
  std::printf("default scale: at most %.2f %% of the pixel centres off by more than 60\n", 100 * worst);
  EXPECT_LE(worst, 0.01);
}

// At scale 1 the raw pages, their pixels stored 5:6 so that players show
// 4:3; at 4 the 1280 x 960 picture.
TEST(ExportVideo, ScaleAndSecondsAreKept) {
  struct Case {
    std::string scale, seconds;
    int width, height;
    Fraction sampleAspectRatio;
    int frames;
  };
  const auto pages = dumpPages("5000:enter");
  ASSERT_EQ(pages.size(), 8u);
  for (const Case& c : {Case{"1", "1", 320, 200, {5, 6}, 42}, Case{"4", "0.3", 1280, 960, {1, 1}, 12}}) {
    SCOPED_TRACE("scale " + c.scale);
    ScratchDirectory dir;
    const auto result = runLattice(
        {"--export", dir.path("short.mp4"), "--keys", "5000:enter", "--scale", c.scale, "--seconds", c.seconds});
    ASSERT_EQ(result.status, 0) << result.standardError;
    expectVideo(dir.path("short.mp4"), {c.width, c.height, c.sampleAspectRatio, kPlaybackFrameSeconds,
                                        playbackPages(pages, c.frames), std::stoi(c.scale)});
  }
}

// The build-up at its pace, one frame for every K commits; each frame shows
// the sample on screen at its middle, the last picture for 3 s more.
TEST(ExportVideo, BuildUpSamplesTheVisualPageEveryKCommits) {
  constexpr int kEvery = 100;
  constexpr int kLastCommit = 1010;
  ScratchDirectory dir;
  const auto result = runLattice({"--export", dir.path("build.mp4"), "--frames", "build", "--every",
                                  std::to_string(kEvery), "--keys", std::to_string(kLastCommit) + ":enter"});
  ASSERT_EQ(result.status, 0) << result.standardError;
  // The samples at commits 100 to 600 are black (the first marks come with
  // commit 644): the video holds that black a second, then the drawing goes
  // on at its pace from the sample at 700.
  constexpr int kFirstLit = 700;
  const auto msAt = [](int commit) { return commit < kFirstLit ? 0 : 1000 + (commit - kFirstLit) * 19; };
  std::vector<std::pair<int, std::string>> samples;
  for (int commit = kEvery; commit <= kLastCommit; commit += kEvery) samples.emplace_back(commit, "");
  samples.emplace_back(kLastCommit, "");
  for (auto& [commit, page] : samples) {
    const auto pages = dumpPages(std::to_string(commit) + ":enter");
    ASSERT_EQ(pages.size(), 8u);
    page = pages[0];
    EXPECT_EQ(commit < kFirstLit, page == std::string(page.size(), '\0')) << commit;
  }
  const int frameMs = kEvery * 19;
  const int totalMs = msAt(kLastCommit) + 3000;
  const int frames = (2 * totalMs + frameMs) / (2 * frameMs);
  ASSERT_EQ(frames, 5);
  std::vector<std::string> shown;
  for (int frame = 0; frame < frames; ++frame) {
    const double middle = (frame + 0.5) * frameMs;
    std::string page;
    for (const auto& [commit, sample] : samples)
      if (msAt(commit) <= middle) page = sample;
    shown.push_back(page);
  }
  expectVideo(dir.path("build.mp4"), {1280, 960, {1, 1}, {frameMs, 1000}, shown, 4});
}

}  // namespace
}  // namespace lattice
