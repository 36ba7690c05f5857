// Where the picture goes in the window and how its pixels are scaled.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "frontends/common/picture/picture_placement.hpp"
#include "frontends/common/picture/scaled_page.hpp"
#include "frontends/common/picture/sharp_scaler.hpp"

namespace lattice {
namespace {

struct PlacementCase {
  int outputWidth, outputHeight;
  PixelRect place;
  bool exact;
  int enlargeX, enlargeY;
  Scaling scaling = Scaling::Sharp;
};

void PrintTo(const PlacementCase& c, std::ostream* out) {
  *out << c.outputWidth << "x" << c.outputHeight << " scaling " << static_cast<int>(c.scaling);
}

class PlacementTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, CentresA43Picture) {
  const PlacementCase& c = GetParam();
  const PicturePlacement placement = placePicture(c.outputWidth, c.outputHeight, c.scaling);
  EXPECT_EQ(placement.place, c.place) << c.outputWidth << "x" << c.outputHeight << ": " << placement.place.x << ","
                                      << placement.place.y << " " << placement.place.width << "x"
                                      << placement.place.height;
  EXPECT_EQ(placement.exact, c.exact);
  if (!c.exact) {
    EXPECT_EQ(placement.enlargeX, c.enlargeX);
    EXPECT_EQ(placement.enlargeY, c.enlargeY);
  }
}

INSTANTIATE_TEST_SUITE_P(Outputs, PlacementTest,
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
                             PlacementCase{0, 0, {0, 0, 0, 0}, false, 1, 1},
                             // Beyond 3200 x 2400 the picture stays at that size, centred.
                             PlacementCase{5000, 5000, {900, 1300, 3200, 2400}, true, 0, 0},
                             PlacementCase{32767, 32767, {14783, 15183, 3200, 2400}, true, 0, 0},
                             PlacementCase{3199, 5000, {799, 1900, 1600, 1200}, true, 0, 0},
                             // Integer: m whole rows per pixel, the most that fit beside the 4:3 width;
                             // whole columns too where m is a multiple of 6.
                             PlacementCase{960, 720, {80, 60, 800, 600}, false, 3, 3, Scaling::Integer},
                             PlacementCase{1920, 1080, {293, 40, 1333, 1000}, false, 5, 5, Scaling::Integer},
                             PlacementCase{1600, 1200, {0, 0, 1600, 1200}, true, 0, 0, Scaling::Integer},
                             PlacementCase{3840, 2400, {320, 0, 3200, 2400}, true, 0, 0, Scaling::Integer},
                             PlacementCase{32767, 32767, {14783, 15183, 3200, 2400}, true, 0, 0, Scaling::Integer},
                             //   the width decides: 5 and 4 rows would be too wide
                             PlacementCase{1000, 1000, {100, 200, 800, 600}, false, 3, 3, Scaling::Integer},
                             PlacementCase{320, 200, {27, 0, 266, 200}, false, 1, 1, Scaling::Integer},
                             //   too small for one row per pixel at 4:3: as sharp
                             PlacementCase{260, 200, {0, 2, 260, 195}, false, 1, 1, Scaling::Integer},
                             PlacementCase{400, 199, {67, 0, 265, 199}, false, 1, 1, Scaling::Integer},
                             // Stretch: the whole output, up to the bound on each axis.
                             PlacementCase{1100, 600, {0, 0, 1100, 600}, false, 4, 3, Scaling::Stretch},
                             PlacementCase{5000, 700, {900, 0, 3200, 700}, false, 10, 4, Scaling::Stretch}));

// Sharp and integer keep the 4:3 shape at any size: the width is the
// height's four thirds or the height the width's three quarters, rounded
// down, in the output and within the largest place. Integer takes whole
// rows per pixel, the most that fit; its scaler repeats each picture row
// exactly that often, unblended.
TEST(Placement, SharpAndIntegerStayFourByThree) {
  std::vector<std::pair<int, int>> sizes;
  for (int width = 100; width <= 3500; width += 53)
    for (int height = 100; height <= 2700; height += 47) sizes.emplace_back(width, height);
  for (const auto& size : {std::pair{960, 720}, std::pair{1280, 1024}, std::pair{1920, 1080}, std::pair{266, 200},
                           std::pair{267, 200}, std::pair{3200, 2400}, std::pair{1067, 800}, std::pair{1066, 800}})
    sizes.push_back(size);
  int integerSizes = 0;
  for (const auto& [outputWidth, outputHeight] : sizes)
    for (const Scaling scaling : {Scaling::Sharp, Scaling::Integer}) {
      const PixelRect place = placePicture(outputWidth, outputHeight, scaling).place;
      const std::string where = std::to_string(outputWidth) + "x" + std::to_string(outputHeight) + " scaling " +
                                std::to_string(static_cast<int>(scaling)) + ": " + std::to_string(place.width) + "x" +
                                std::to_string(place.height);
      ASSERT_TRUE(place.width == place.height * 4 / 3 || place.height == place.width * 3 / 4) << where;
      ASSERT_LE(place.width, std::min(outputWidth, kLargestPlaceWidth)) << where;
      ASSERT_LE(place.height, std::min(outputHeight, kLargestPlaceHeight)) << where;
      if (scaling != Scaling::Integer || place.height < kScreenHeight) continue;
      ++integerSizes;
      ASSERT_EQ(place.height % kScreenHeight, 0) << where;
      const int taller = place.height + kScreenHeight;
      ASSERT_TRUE(taller > std::min(outputHeight, kLargestPlaceHeight) ||
                  taller * 4 / 3 > std::min(outputWidth, kLargestPlaceWidth))
          << where << ": one more row per pixel fits";
    }
  EXPECT_GT(integerSizes, 1000);
}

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

std::vector<std::uint32_t> wholePicture(const ScaledPage& picture, const SharpScaler& scaler) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(scaler.width() * scaler.height()));
  picture.copyArea({0, 0, scaler.width(), scaler.height()}, out.data(), scaler.width());
  return out;
}

std::vector<std::uint32_t> scaled(const Page& page, int outputWidth, int outputHeight,
                                  Scaling scaling = Scaling::Sharp) {
  const SharpScaler scaler(placePicture(outputWidth, outputHeight, scaling));
  ScaledPage picture(scaler);
  picture.update(page);
  return wholePicture(picture, scaler);
}

TEST(SharpScaler, ExactPlacementGivesFiveBySixBlocks) {
  const Page page = patternedPage();
  const auto out = scaled(page, 1600, 1200);
  ASSERT_EQ(out.size(), 1600u * 1200u);
  int wrong = 0;
  for (int y = 0; y < 1200; ++y)
    for (int x = 0; x < 1600; ++x)
      wrong +=
          out[static_cast<std::size_t>(y * 1600 + x)] != argbOf(page[static_cast<std::size_t>((y / 6) * 320 + x / 5)]);
  EXPECT_EQ(wrong, 0);
}

TEST(SharpScaler, WholeFactorColumnsStayUnblended) {
  // 960 columns are exactly 3 per pixel: every output pixel of a row that
  // is not a blend of two picture rows is its picture pixel's colour.
  const Page page = patternedPage();
  const SharpScaler scaler(placePicture(960, 720));
  const auto out = scaled(page, 960, 720);
  int pureRows = 0;
  for (int y = 0; y < 720; ++y) {
    const SharpScaler::Tap row = scaler.rows()[static_cast<std::size_t>(y)];
    if (row.weight != 0) continue;
    ++pureRows;
    for (int x = 0; x < 960; ++x)
      ASSERT_EQ(out[static_cast<std::size_t>(y * 960 + x)],
                argbOf(page[static_cast<std::size_t>(row.first * 320 + x / 3)]))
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

// Integer scaling: every output row is picture row y / m itself, m rows
// each, and where a column takes one picture pixel alone, it is that
// pixel's colour.
TEST(SharpScaler, IntegerRepeatsEveryRowExactly) {
  const Page page = patternedPage();
  for (const auto& [width, height] : {std::pair{960, 720}, std::pair{1920, 1080}, std::pair{1000, 1000},
                                      std::pair{320, 200}, std::pair{1600, 1200}}) {
    const SharpScaler scaler(placePicture(width, height, Scaling::Integer));
    const int rowsPerPixel = scaler.height() / kScreenHeight;
    ASSERT_EQ(scaler.height(), rowsPerPixel * kScreenHeight) << width << "x" << height;
    const auto out = scaled(page, width, height, Scaling::Integer);
    int pureColumns = 0;
    for (int y = 0; y < scaler.height(); ++y) {
      const SharpScaler::Tap row = scaler.rows()[static_cast<std::size_t>(y)];
      ASSERT_EQ(row.first, y / rowsPerPixel) << y << " of " << width << "x" << height;
      ASSERT_EQ(row.second, row.first) << y << " of " << width << "x" << height;
      ASSERT_EQ(row.weight, 0) << y << " of " << width << "x" << height;
      for (int x = 0; x < scaler.width(); ++x) {
        const SharpScaler::Tap column = scaler.columns()[static_cast<std::size_t>(x)];
        if (column.weight != 0) continue;
        pureColumns += y == 0;
        ASSERT_EQ(out[static_cast<std::size_t>(y * scaler.width() + x)],
                  argbOf(page[static_cast<std::size_t>(row.first * kScreenWidth + column.first)]))
            << x << "," << y << " of " << width << "x" << height;
      }
    }
    // Columns blend at most one output pixel between two picture pixels.
    EXPECT_GE(pureColumns, scaler.width() - kScreenWidth) << width << "x" << height;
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

// Pages that differ from the patterned one here and there, and everywhere.
std::vector<Page> changingPages() {
  const Page first = patternedPage();
  Page sparse = first;
  for (std::size_t i = 0; i < sparse.size(); i += 37) sparse[i] = static_cast<std::uint8_t>((sparse[i] + 5) % 16);
  Page corner = sparse;
  corner[0] = 15;
  corner[kPageBytes - 1] = 14;
  return {first, sparse, corner, Page{}, first};
}

const std::pair<int, int> kSizes[] = {{960, 720}, {1000, 750}, {1600, 1200}, {1100, 600}, {150, 100}};

constexpr ScaledPage::Storage kStorages[] = {ScaledPage::Storage::FromPage, ScaledPage::Storage::Kept};

// A picture brought in step with page after page, and with a palette that
// changes, equals a fresh one.
TEST(ScaledPage, StaysExactPageAfterPage) {
  std::array<Rgb, 16> dimmed = kStandardPalette;
  for (Rgb& colour : dimmed) colour = {static_cast<std::uint8_t>(colour.red / 2), colour.green, colour.blue};
  for (const auto& [width, height] : kSizes)
    for (const Scaling scaling : {Scaling::Sharp, Scaling::Stretch, Scaling::Integer})
      for (const ScaledPage::Storage storage : kStorages) {
        SharpScaler scaler(placePicture(width, height, scaling));
        ScaledPage picture(scaler, storage);
        int step = 0;
        for (const Page& page : changingPages()) {
          scaler.usePalette(++step == 3 ? dimmed : kStandardPalette);
          picture.update(page);
          ScaledPage fresh(scaler);
          fresh.update(page);
          EXPECT_EQ(wholePicture(picture, scaler), wholePicture(fresh, scaler))
              << width << "x" << height << " storage " << static_cast<int>(storage) << " step " << step;
        }
      }
}

// Any area, copied alone into a buffer wider than itself, is that part of
// the whole picture, scaled from the page or kept: an area that starts or
// ends inside a run of repeated rows or inside a blend, one pixel, a
// column, the whole.
TEST(ScaledPage, AnyAreaIsThatPartOfTheWholePicture) {
  const Page page = patternedPage();
  for (const auto& [width, height] : kSizes)
    for (const Scaling scaling : {Scaling::Sharp, Scaling::Stretch, Scaling::Integer}) {
      const SharpScaler scaler(placePicture(width, height, scaling));
      ScaledPage picture(scaler, ScaledPage::Storage::Kept);
      picture.update(page);
      const std::vector<std::uint32_t> whole = wholePicture(picture, scaler);
      ScaledPage fromPage(scaler);
      fromPage.update(page);
      ASSERT_EQ(wholePicture(fromPage, scaler), whole) << width << "x" << height;
      const int w = scaler.width();
      const int h = scaler.height();
      for (const PixelRect& area : {PixelRect{0, 0, w, h}, PixelRect{0, 1, w, h - 1}, PixelRect{1, 2, 1, 1},
                                    PixelRect{w / 3, h / 3 + 1, w / 3, h / 3}, PixelRect{w - 1, 0, 1, h},
                                    PixelRect{0, h - 5, w, 5}, PixelRect{7, 11, w / 2 - 3, 17}}) {
        for (const ScaledPage* source : {&fromPage, &picture}) {
          const int pitch = area.width + 9;
          std::vector<std::uint32_t> out(static_cast<std::size_t>(pitch * area.height), 0x12345678u);
          source->copyArea(area, out.data(), pitch);
          int wrong = 0;
          for (int y = 0; y < area.height; ++y)
            for (int x = 0; x < pitch; ++x) {
              const std::uint32_t expected =
                  x < area.width ? whole[static_cast<std::size_t>((area.y + y) * w + area.x + x)] : 0x12345678u;
              wrong += out[static_cast<std::size_t>(y * pitch + x)] != expected;
            }
          EXPECT_EQ(wrong, 0) << width << "x" << height << " scaling " << static_cast<int>(scaling) << " area "
                              << area.x << "," << area.y << " " << area.width << "x" << area.height
                              << (source == &picture ? " kept" : " from the page");
        }
      }
    }
}

// The areas between two pages are all that must be copied: the first
// picture, with the areas copied in from the second, is the second.
TEST(ScaledPage, ChangedAreasCoverEveryChangedPixel) {
  const std::vector<Page> pages = changingPages();
  for (const auto& [width, height] : kSizes)
    for (const Scaling scaling : {Scaling::Sharp, Scaling::Stretch, Scaling::Integer}) {
      const SharpScaler scaler(placePicture(width, height, scaling));
      for (std::size_t i = 0; i + 1 < pages.size(); ++i) {
        ScaledPage before(scaler);
        before.update(pages[i]);
        ScaledPage after(scaler);
        std::vector<PixelRect> areas;
        after.update(pages[i + 1]);
        changedAreas(pages[i], pages[i + 1], scaler, areas);
        std::vector<std::uint32_t> patched = wholePicture(before, scaler);
        for (const PixelRect& area : areas) {
          ASSERT_GE(area.x, 0);
          ASSERT_GE(area.y, 0);
          ASSERT_LE(area.x + area.width, scaler.width());
          ASSERT_LE(area.y + area.height, scaler.height());
          after.copyArea(area, patched.data() + area.y * scaler.width() + area.x, scaler.width());
        }
        EXPECT_EQ(patched, wholePicture(after, scaler)) << width << "x" << height << " pages " << i;
        if (pages[i] == pages[i + 1]) {
          EXPECT_TRUE(areas.empty());
        }
      }
    }
}

// The areas an update reports are those between the page before and after.
TEST(ScaledPage, UpdateReportsTheChangedAreas) {
  const std::vector<Page> pages = changingPages();
  const SharpScaler scaler(placePicture(1000, 750));
  for (const ScaledPage::Storage storage : kStorages) {
    ScaledPage picture(scaler, storage);
    std::vector<PixelRect> reported;
    picture.update(pages[0], &reported);
    EXPECT_EQ(reported, (std::vector<PixelRect>{{0, 0, 1000, 750}}));
    for (std::size_t i = 1; i < pages.size(); ++i) {
      reported.clear();
      picture.update(pages[i], &reported);
      std::vector<PixelRect> expected;
      changedAreas(pages[i - 1], pages[i], scaler, expected);
      EXPECT_EQ(reported, expected) << i << " storage " << static_cast<int>(storage);
    }
  }
}

}  // namespace
}  // namespace lattice
