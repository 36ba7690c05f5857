// The display surface: page selection, the world-to-pixel mapping with its
// 64-bit products, clearing, copying, and the calls that must fail.

#include "platform/display_surface.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace lattice {
namespace {

// Checks a display surface through its public calls: plotting, page selection, windows, clearing
// and copying, then reading back pages, pixels and mapped coordinates. Most tests start from a
// fixture that enters graphics mode and then sets the 0 to 600 by 1 to 400 window; the others
// build their own surface, so they can start in text mode or choose the window. Text output goes
// to a recorder whose log the tests compare. The mapping tests depend on scales that fall just
// below their exact quotients, which decides points half-way between two pixels.
class RecordingTextScreen final : public TextScreen {
 public:
  // The bar ends each printed line in the log, so one call with "ab" and two calls with "a" and
  // "b" read differently.
  void printLine(std::string_view text) override { log += std::string(text) + "|"; }
  void clear() override { log += "<clear>"; }
  std::string log;
};

// The program's start-up: graphics mode with page 1 active, its window.
class StartedDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    // The mode comes first: a display just switched to graphics has no window in force.
    display->SelectScreen(7, 1, 0);
    display->SetWindow(0, 1, 600, 400, 0);
  }
  int pixel(int page, int column, int row) const {
    // Pages are stored row by row. Neither index is checked here, so a column of 320 would read
    // the first pixel of the next row.
    return display->page(page)[static_cast<std::size_t>(row * kScreenWidth + column)];
  }
  int litPixels(int page) const {
    int lit = 0;
    // Counts nonzero attributes, so a point plotted in colour 0 would not show up.
    for (std::uint8_t attribute : display->page(page)) lit += attribute != 0;
    return lit;
  }

  // Declared before the display, which is constructed with it and goes on writing to it; members
  // are destroyed in reverse order, so the screen outlives its user.
  RecordingTextScreen text;
  std::unique_ptr<DisplaySurface> display = std::make_unique<DisplaySurface>(text);
};

// Whether the double q, in [0.25, 1), is below numerator / denominator
// (both below 2^10), exactly: with q = m * 2^(e - 53), whether
// m * denominator < numerator * 2^(53 - e), in integers, since long double
// is no wider than double on every CPU.
bool exactlyBelow(double q, std::uint64_t numerator, std::uint64_t denominator) {
  int exponent = 0;
  const double fraction = std::frexp(q, &exponent);
  // These bounds keep both sides within 64 bits: m is below 2^53 and the denominator below 2^10,
  // and the numerator is shifted by 53 or 54 places.
  if (exponent < -1 || exponent > 0 || numerator >= 1024 || denominator >= 1024) {
    throw std::invalid_argument("out of the range this check is exact in");
  }
  // A double has 53 significant bits, so scaling the fraction by 2^53 gives a whole number and the
  // cast drops nothing.
  const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  return m * denominator < (numerator << (53 - exponent));
}

TEST_F(StartedDisplay, ScalesAreTheBinary64QuotientsJustBelowTheExactOnes) {
  EXPECT_EQ(display->scaleX(), 319.0 / 600.0);
  EXPECT_EQ(display->scaleY(), 199.0 / 399.0);
  EXPECT_TRUE(exactlyBelow(display->scaleX(), 319, 600));
  EXPECT_TRUE(exactlyBelow(display->scaleY(), 199, 399));
  // The next double up is no longer below the quotient, so the scale is the closest double under
  // it.
  EXPECT_FALSE(exactlyBelow(std::nextafter(display->scaleX(), 1.0), 319, 600));
  EXPECT_FALSE(exactlyBelow(std::nextafter(display->scaleY(), 1.0), 199, 399));
}

TEST_F(StartedDisplay, MapsWorldToPixelsAsTheTableSays) {
  struct Column {
    float x;
    int column;
  };
  // Columns round to the nearest pixel and are not clamped. With an exact scale x = 300 would give
  // 159.5; the slightly smaller scale takes it to 159, while 300.0001 gives 160. The values near
  // -0.94 and 600.94 straddle the outer half-pixel edges.
  const Column columns[] = {
      {-150, -80}, {0, 0},     {75, 40},         {150, 80},         {300, 159},        {300.0001f, 160}, {450, 239},
      {600, 319},  {675, 359}, {-0.9404388f, 0}, {600.94043f, 319}, {-0.9404389f, -1}, {600.94049f, 320}};
  for (const Column& c : columns) EXPECT_EQ(display->mapToPixel(c.x, 200).column, c.column) << c.x;

  struct Row {
    float y;
    int row;
  };
  // Rows count down from y = 400. For 200.5 the distance is 199.5, and 199.5 * 199 / 399 is 99.5,
  // which the low scale takes to 99; 200 gives about 99.75, so 100.
  const Row rows[] = {{444.6119384765625f, -22},
                      {400, 0},
                      {314.7089538574219f, 43},
                      {200.5f, 99},
                      {200, 100},
                      {184.80596923828125f, 107},
                      {54.902984619140625f, 172},
                      {1, 199},
                      {-75, 237},
                      {-0.0025125f, 199},
                      {401.0025f, 0}};
  for (const Row& r : rows) EXPECT_EQ(display->mapToPixel(300, r.y).row, r.row) << r.y;
}

TEST_F(StartedDisplay, PlotsOnTheActivePageOnlyAndSkipsPointsOffScreen) {
  display->PlotPoint(0, 400, 9);
  display->PlotPoint(600, 1, 12);
  display->PlotPoint(300, 200, 9);
  display->PlotPoint(300.0001f, 200, 12);
  display->PlotPoint(-0.9f, 200, 9);
  display->PlotPoint(-1, 200, 12);
  display->PlotPoint(601, 200, 12);
  EXPECT_EQ(pixel(1, 0, 0), 9);
  EXPECT_EQ(pixel(1, 319, 199), 12);
  EXPECT_EQ(pixel(1, 159, 100), 9);
  EXPECT_EQ(pixel(1, 160, 100), 12);
  EXPECT_EQ(pixel(1, 0, 100), 9);
  // Seven points, five drawn. x = 601 maps to column 320, which unchecked would light the first
  // pixel of the next row and raise this count.
  EXPECT_EQ(litPixels(1), 5);
  EXPECT_EQ(litPixels(0), 0);
  EXPECT_EQ(display->currentPixel().column, 320);  // set even when not drawn
}

// Both orders are tried because mixing 9 and 12 would show: OR leaves 13 and XOR leaves 5.
TEST_F(StartedDisplay, ANewPointReplacesTheOldAttribute) {
  display->PlotPoint(300, 200, 12);
  display->PlotPoint(300, 200, 9);
  EXPECT_EQ(pixel(1, 159, 100), 9);
  display->PlotPoint(300, 200, 12);
  EXPECT_EQ(pixel(1, 159, 100), 12);
  display->PlotPoint(300, 200, 200);  // colours above 15 draw as 15
  EXPECT_EQ(pixel(1, 159, 100), 15);
}

TEST_F(StartedDisplay, SelectingPagesKeepsPagesPaletteAndWindow) {
  display->PlotPoint(150, 200, 9);
  // Colour 7 is the probe: it survives selecting the same pages, and goes back to 15 when the
  // active page changes.
  display->SetColours(7);
  display->SelectScreen(7, 1, 0);  // the same pages: nothing at all happens
  EXPECT_EQ(display->foregroundColour(), 7);
  display->SelectScreen(7, 3, 0);
  EXPECT_EQ(display->foregroundColour(), 15);
  EXPECT_EQ(display->activePage(), 3);
  EXPECT_EQ(pixel(1, 80, 100), 9);
  EXPECT_EQ(display->palette(), kStandardPalette);
  display->PlotPoint(600, 1, 12);  // the window is still in force
  EXPECT_EQ(pixel(3, 319, 199), 12);
}

TEST_F(StartedDisplay, ClearScreenBlanksOnlyTheActivePage) {
  display->PlotPoint(150, 200, 9);
  // Gives page 0 a lit pixel, without which its survival of the clear could not be seen.
  display->CopyPage(1, 0);
  display->ClearScreen();
  EXPECT_EQ(litPixels(1), 0);
  EXPECT_EQ(litPixels(0), 1);
  // The plotted point was at column 80, so 160 shows that clearing moved the current pixel to the
  // centre.
  EXPECT_EQ(display->currentPixel().column, 160);
  EXPECT_EQ(display->currentPixel().row, 100);
}

TEST_F(StartedDisplay, CopyPageCopiesEveryPixelAndLeavesTheSource) {
  display->SelectScreen(7, 2, 0);
  display->PlotPoint(0, 400, 9);
  display->PlotPoint(450, 54.902984619140625f, 12);
  // Copying a page onto itself must leave it unchanged.
  display->CopyPage(2, 2);
  display->CopyPage(2, 0);
  EXPECT_EQ(display->page(0), display->page(2));
  // Two blank pages would also compare equal; this shows that the points are still there.
  EXPECT_EQ(litPixels(2), 2);
}

TEST(DisplaySurface, SwitchingToGraphicsBlanksEveryPage) {
  RecordingTextScreen text;
  auto display = std::make_unique<DisplaySurface>(text);
  display->PrintLine("1");
  display->ClearScreen();
  EXPECT_EQ(text.log, "1|<clear>");
  display->SelectScreen(7, 1, 0);
  for (int page = 0; page < kPageCount; ++page) {
    // ASSERT leaves the test at the first lit pixel, instead of reporting thousands.
    for (std::uint8_t attribute : display->page(page)) ASSERT_EQ(attribute, 0) << page;
  }
  EXPECT_FALSE(display->windowInForce());
  EXPECT_EQ(display->currentPixel().column, 160);
  EXPECT_EQ(display->visualPage(), 0);
}

TEST(DisplaySurface, ReversedWindowCornersGiveTheSameMapping) {
  RecordingTextScreen text;
  auto forward = std::make_unique<DisplaySurface>(text);
  auto reversed = std::make_unique<DisplaySurface>(text);
  forward->SelectScreen(7, 1, 0);
  reversed->SelectScreen(7, 1, 0);
  forward->SetWindow(0, 1, 600, 400, 0);
  reversed->SetWindow(600, 400, 0, 1, 0);
  // Includes 300 and 200.5, which fall almost exactly between two pixels, so even a tiny
  // difference in scale could change the result.
  const float points[][2] = {{0, 400}, {300, 200}, {300.0001f, 200.5f}, {75, 314.7089538574219f}, {600, 1}};
  for (const auto& p : points) {
    EXPECT_EQ(forward->mapToPixel(p[0], p[1]).column, reversed->mapToPixel(p[0], p[1]).column);
    EXPECT_EQ(forward->mapToPixel(p[0], p[1]).row, reversed->mapToPixel(p[0], p[1]).row);
  }
}

TEST(DisplaySurface, YGrowsDownwardWithANonzeroFlag) {
  RecordingTextScreen text;
  auto display = std::make_unique<DisplaySurface>(text);
  display->SelectScreen(7, 1, 0);
  display->SetWindow(0, 1, 600, 400, 1);
  // The reverse of the fixture's window, where y = 400 is the top row.
  EXPECT_EQ(display->mapToPixel(0, 1).row, 0);
  EXPECT_EQ(display->mapToPixel(0, 400).row, 199);
}

TEST(DisplaySurface, BadCallsAreIllegalFunctionCalls) {
  RecordingTextScreen text;
  auto display = std::make_unique<DisplaySurface>(text);
  struct BadCall {
    const char* what;
    void (*call)(DisplaySurface&);
  };
  // One display serves all the calls in order, and plotting comes first, before any screen has
  // been selected.
  const BadCall calls[] = {
      {"plot in text mode", [](DisplaySurface& d) { d.PlotPoint(1, 1, 9); }},
      {"select mode 256", [](DisplaySurface& d) { d.SelectScreen(256, 1, 0); }},
      {"select page 8", [](DisplaySurface& d) { d.SelectScreen(7, 8, 0); }},
      {"select visual -1", [](DisplaySurface& d) { d.SelectScreen(7, 0, -1); }},
      {"select mode 5", [](DisplaySurface& d) { d.SelectScreen(5, 0, 0); }},
      {"foreground 16", [](DisplaySurface& d) { d.SetColours(16); }},
      {"background -1", [](DisplaySurface& d) { d.SetColours(7, -1); }},
      {"equal x corners", [](DisplaySurface& d) { d.SetWindow(5, 1, 5, 400, 0); }},
      {"equal y corners", [](DisplaySurface& d) { d.SetWindow(0, 3, 600, 3, 0); }},
      {"copy from 8", [](DisplaySurface& d) { d.CopyPage(8, 0); }},
      {"copy to -1", [](DisplaySurface& d) { d.CopyPage(1, -1); }},
  };
  for (const BadCall& bad : calls) {
    try {
      bad.call(*display);
      // A call that returns normally is recorded as a failure and the loop goes on; an exception
      // of another type is not caught here and ends the test.
      ADD_FAILURE() << bad.what << " did not fail";
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.fault, RunTimeFault::IllegalFunctionCall) << bad.what;
    }
  }
}

}  // namespace
}  // namespace lattice
