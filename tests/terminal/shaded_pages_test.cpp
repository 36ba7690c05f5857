// The terminal's kept shades: a page is found only by its exact pixels, and
// the page used longest ago makes room for a new one.

#include "frontends/terminal/shaded_pages.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace lattice {
namespace {

Page pageOf(std::uint8_t colour) {
  Page page{};
  page.fill(colour);
  return page;
}

TEST(ShadedPages, FindsAPageOnlyByAllItsPixels) {
  ShadedPages shaded;
  const Page page = pageOf(3);
  shaded.store(page) = {7, 8};
  ASSERT_NE(shaded.find(page), nullptr);
  EXPECT_EQ(*shaded.find(page), (std::vector<std::uint32_t>{7, 8}));
  for (const std::size_t at : {std::size_t{0}, page.size() / 2, page.size() - 1}) {
    Page changed = page;
    changed[at] = 4;
    EXPECT_EQ(shaded.find(changed), nullptr) << at;
  }
  shaded.clear();
  EXPECT_EQ(shaded.find(page), nullptr);
}

TEST(ShadedPages, KeepsTheEightPagesUsedLast) {
  ShadedPages shaded;
  for (std::uint8_t colour = 0; colour < 8; ++colour) shaded.store(pageOf(colour)) = {colour};
  // Page 0 is used again, so page 1 is now the one used longest ago.
  ASSERT_NE(shaded.find(pageOf(0)), nullptr);
  shaded.store(pageOf(8)) = {8};
  EXPECT_EQ(shaded.find(pageOf(1)), nullptr);
  for (const std::uint8_t colour : {0, 2, 3, 4, 5, 6, 7, 8}) {
    const std::vector<std::uint32_t>* cells = shaded.find(pageOf(colour));
    ASSERT_NE(cells, nullptr) << int{colour};
    EXPECT_EQ(*cells, std::vector<std::uint32_t>{colour});
  }
}

}  // namespace
}  // namespace lattice
