// Where the picture goes in the window and how its pixels are scaled.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "frontends/window/picture_placement.hpp"
#include "frontends/window/sharp_scaler.hpp"
#include "frontends/window/window_title.hpp"

namespace lattice {
namespace {

struct PlacementCase {
  int outputWidth, outputHeight;
  PixelRect place;
  bool exact;
  int enlargeX, enlargeY;
};

void PrintTo(const PlacementCase& c, std::ostream* out) { *out << c.outputWidth << "x" << c.outputHeight; }

class PlacementTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, CentresA43Picture) {
  const PlacementCase& c = GetParam();
  const PicturePlacement placement = placePicture(c.outputWidth, c.outputHeight);
  EXPECT_EQ(placement.place, c.place) << c.outputWidth << "x" << c.outputHeight << ": " << placement.place.x << ","
                                      << placement.place.y << " " << placement.place.width << "x"
                                      << placement.place.height;
  EXPECT_EQ(placement.exact, c.exact);
  if (!c.exact) {
    EXPECT_EQ(placement.enlargeX, c.enlargeX);
    EXPECT_EQ(placement.enlargeY, c.enlargeY);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, PlacementTest,
    testing::Values(
        // The default window: 3 columns per pixel exactly, 3.6 rows.
        PlacementCase{960, 720, {0, 0, 960, 720}, false, 3, 4},
        // 5 x 6 per pixel as soon as it fits, centred, multiples beyond.
        PlacementCase{1600, 1200, {0, 0, 1600, 1200}, true, 0, 0},
        PlacementCase{1920, 1200, {160, 0, 1600, 1200}, true, 0, 0},
        PlacementCase{3840, 2400, {320, 0, 3200, 2400}, true, 0, 0},
        // Too low for 1200 rows: the full height at 4:3, pillarboxed.
        PlacementCase{1920, 1080, {240, 0, 1440, 1080}, false, 5, 6},
        // Portrait: the full width, letterboxed above and below.
        PlacementCase{800, 1000, {0, 200, 800, 600}, false, 3, 3},
        PlacementCase{320, 240, {0, 0, 320, 240}, false, 1, 2},
        // A minimised window has no output.
        PlacementCase{0, 0, {0, 0, 0, 0}, false, 1, 1}));

// A page whose attribute differs between any two neighbouring pixels.
Page patternedPage() {
  Page page{};
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) page[static_cast<std::size_t>(y * kScreenWidth + x)] = (x * 7 + y * 3) % 16;
  return page;
}

std::uint32_t argbOf(int attribute) {
  const Rgb c = kStandardPalette[static_cast<std::size_t>(attribute)];
  return 0xFF000000u | (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
}

std::vector<std::uint32_t> scaled(const Page& page, int outputWidth, int outputHeight) {
  SharpScaler scaler(placePicture(outputWidth, outputHeight));
  std::vector<std::uint32_t> out(static_cast<std::size_t>(scaler.width() * scaler.height()));
  scaler.scale(page, kStandardPalette, out.data(), scaler.width());
  return out;
}

TEST(SharpScaler, ExactPlacementGivesFiveBySixBlocks) {
  const Page page = patternedPage();
  const auto out = scaled(page, 1600, 1200);
  ASSERT_EQ(out.size(), 1600u * 1200u);
  int wrong = 0;
  for (int y = 0; y < 1200; ++y)
    for (int x = 0; x < 1600; ++x)
      wrong += out[static_cast<std::size_t>(y * 1600 + x)] != argbOf(page[static_cast<std::size_t>((y / 6) * 320 + x / 5)]);
  EXPECT_EQ(wrong, 0);
}

TEST(SharpScaler, WholeFactorColumnsStayUnblended) {
  // 960 columns are exactly 3 per pixel: every output pixel of a row that
  // is not a blend of two picture rows is its picture pixel's colour.
  const Page page = patternedPage();
  SharpScaler scaler(placePicture(960, 720));
  std::vector<std::uint32_t> out(960u * 720u);
  scaler.scale(page, kStandardPalette, out.data(), 960);
  int pureRows = 0;
  for (int y = 0; y < 720; ++y) {
    const SharpScaler::Tap row = scaler.rows()[static_cast<std::size_t>(y)];
    if (row.weight != 0) continue;
    ++pureRows;
    for (int x = 0; x < 960; ++x)
      ASSERT_EQ(out[static_cast<std::size_t>(y * 960 + x)], argbOf(page[static_cast<std::size_t>(row.first * 320 + x / 3)]))
          << x << "," << y;
  }
  EXPECT_GE(pureRows, 2 * kScreenHeight);
}

// Alternating black and white picture rows: each picture row shows as a
// run of pure rows in order, with at most one blended row between two runs,
// and the runs are 3 or 4 rows high (720 / 200 = 3.6).
TEST(SharpScaler, RowsAreCrispWithAtMostOneBlendedRowBetween) {
  Page page{};
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) page[static_cast<std::size_t>(y * kScreenWidth + x)] = y % 2 ? 15 : 0;
  for (const auto& [width, height] : {std::pair{960, 720}, std::pair{1440, 1080}, std::pair{800, 600}}) {
    const auto out = scaled(page, width, height);
    const int column = width / 2;
    int pictureRow = -1;
    int run = 0;
    int blendedInARow = 0;
    std::vector<int> runs;
    for (int y = 0; y < height; ++y) {
      const std::uint32_t pixel = out[static_cast<std::size_t>(y * width + column)];
      if (pixel == argbOf(0) || pixel == argbOf(15)) {
        const int colourRow = pixel == argbOf(15) ? 1 : 0;
        if (pictureRow < 0 || colourRow != pictureRow % 2) {
          if (pictureRow >= 0) runs.push_back(run);
          ++pictureRow;
          run = 0;
          ASSERT_EQ(colourRow, pictureRow % 2) << "row " << y << " of " << width << "x" << height;
        }
        ++run;
        blendedInARow = 0;
      } else {
        ASSERT_LE(++blendedInARow, 1) << "row " << y << " of " << width << "x" << height;
      }
    }
    runs.push_back(run);
    EXPECT_EQ(pictureRow, kScreenHeight - 1) << width << "x" << height;
    const double rowsPerPixel = height / 200.0;
    for (const int r : runs) {
      EXPECT_GE(r, static_cast<int>(rowsPerPixel) - 1) << width << "x" << height;
      EXPECT_LE(r, static_cast<int>(rowsPerPixel) + 1) << width << "x" << height;
    }
  }
}

TEST(SharpScaler, UniformPageStaysExactlyItsColour) {
  Page page{};
  page.fill(9);
  for (const auto& [width, height] : {std::pair{960, 720}, std::pair{1000, 750}, std::pair{1440, 1080}}) {
    const auto out = scaled(page, width, height);
    int wrong = 0;
    for (const std::uint32_t pixel : out) wrong += pixel != argbOf(9);
    EXPECT_EQ(wrong, 0) << width << "x" << height;
  }
}

TEST(SharpScaler, BlendsLieBetweenTheTwoColours) {
  // A white pixel on black at 1000 x 750 (3.125 x 3.75 per pixel): every
  // output pixel is grey, channel for channel equal, and the fully white
  // core is at least 3 x 3.
  Page page{};
  page[100 * 320 + 160] = 15;
  const auto out = scaled(page, 1000, 750);
  int white = 0;
  for (const std::uint32_t pixel : out) {
    const std::uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    ASSERT_TRUE(r == g && g == b) << std::hex << pixel;
    white += r == 255;
  }
  EXPECT_GE(white, 9);
  EXPECT_LE(white, 16);
}

// The scaler redraws only what changed since its last call: after any
// sequence of pages its picture is the one a fresh scaler makes.
TEST(SharpScaler, ChangesOnlyPatchTheLastPicture) {
  const Page first = patternedPage();
  Page second = first;
  for (std::size_t i = 0; i < second.size(); i += 37) second[i] = static_cast<std::uint8_t>((second[i] + 5) % 16);
  const Page third{};  // all black: every pixel changes
  for (const auto& [width, height] : {std::pair{960, 720}, std::pair{1000, 750}, std::pair{1600, 1200}}) {
    SharpScaler scaler(placePicture(width, height));
    std::vector<std::uint32_t> out(static_cast<std::size_t>(scaler.width() * scaler.height()));
    for (const Page* page : std::vector<const Page*>{&first, &second, &third, &first}) {
      scaler.scale(*page, kStandardPalette, out.data(), scaler.width());
      EXPECT_EQ(out, scaled(*page, width, height)) << width << "x" << height;
    }
  }
}

TEST(WindowTitle, ShowsWholePercentOfTheScene) {
  EXPECT_EQ(buildUpTitle(0), "lattice - drawing 0%");
  EXPECT_EQ(buildUpTitle(151), "lattice - drawing 0%");  // 0.998%
  EXPECT_EQ(buildUpTitle(152), "lattice - drawing 1%");
  EXPECT_EQ(buildUpTitle(7560), "lattice - drawing 50%");
  EXPECT_EQ(buildUpTitle(15119), "lattice - drawing 99%");
  EXPECT_EQ(buildUpTitle(15120), "lattice - drawing 100%");
}

TEST(WindowTitle, ShowsFrameDelayAsHeld) {
  EXPECT_EQ(playbackTitle(Single(23.0f)), "lattice - frameDelay 23");
  EXPECT_EQ(playbackTitle(Single(1.4375f)), "lattice - frameDelay 1.4375");
  EXPECT_EQ(playbackTitle(Single(24117248.0f)), "lattice - frameDelay 24117248");
}

}  // namespace
}  // namespace lattice
