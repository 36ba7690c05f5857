// The PNG export, read back with libpng: one page of a headless run with the
// same keys, indexed in the standard colours, scaled to 4:3, and at scale 1
// the raw page with its pixel shape.

#include <gtest/gtest.h>

#include "support/command.hpp"
#include "support/exported_pages.hpp"
#include "support/image_files.hpp"

namespace lattice {
namespace {

using testing::dumpPages;
using testing::kRgbiPalette;
using testing::readPng;
using testing::runLattice;
using testing::ScratchDirectory;
using testing::showsPage;

struct PngCase {
  std::string name;
  std::string keys;
  std::optional<int> page;   // default: frame page 1
  std::optional<int> scale;  // default: 2
};

// Test names carry the case's name; gtest would print its bytes.
void PrintTo(const PngCase& c, std::ostream* out) { *out << c.name; }

class ExportPng : public ::testing::TestWithParam<PngCase> {};

TEST_P(ExportPng, WritesThePageScaledInTheStandardColours) {
  const PngCase& c = GetParam();
  ScratchDirectory dir;
  std::vector<std::string> arguments = {"--export", dir.path("page.png")};
  if (!c.keys.empty()) arguments.insert(arguments.end(), {"--keys", c.keys});
  if (c.page) arguments.insert(arguments.end(), {"--page", std::to_string(*c.page)});
  if (c.scale) arguments.insert(arguments.end(), {"--scale", std::to_string(*c.scale)});
  const auto result = runLattice(arguments);
  ASSERT_EQ(result.status, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");

  const auto pages = dumpPages(c.keys);
  ASSERT_EQ(pages.size(), 8u);
  const auto png = readPng(dir.path("page.png"));
  ASSERT_TRUE(png) << "libpng cannot decode the file";
  EXPECT_TRUE(png->indexed);
  EXPECT_EQ(png->bitDepth, 4);
  ASSERT_EQ(png->palette.size(), 16u);
  for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(png->palette[i], kRgbiPalette[i]) << "colour " << i;
  const int scale = c.scale.value_or(2);
  EXPECT_TRUE(showsPage(png->picture, pages[static_cast<std::size_t>(c.page.value_or(1))], scale));
  if (scale == 1) {
    // 6 pixels a unit across and 5 down: pixels 1.2 times as tall as wide.
    ASSERT_TRUE(png->pixelsPerUnit);
    EXPECT_EQ((*png->pixelsPerUnit)[0], 6u);
    EXPECT_EQ((*png->pixelsPerUnit)[1], 5u);
    EXPECT_FALSE(png->unitKnown);
  } else {
    EXPECT_FALSE(png->pixelsPerUnit) << "a 4:3 picture has square pixels";
  }
  EXPECT_EQ(dir.entries().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Pages, ExportPng,
                         ::testing::Values(PngCase{"CompleteSceneByDefault", "", std::nullopt, std::nullopt},
                                           PngCase{"RawVisualPage", "5000:enter", 0, 1},
                                           PngCase{"FramePageAtScale3", "2000:enter", 6, 3},
                                           PngCase{"UnusedBlackPage", "", 7, 1}),
                         [](const ::testing::TestParamInfo<PngCase>& info) { return info.param.name; });

}  // namespace
}  // namespace lattice
