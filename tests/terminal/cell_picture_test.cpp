// The terminal picture: where it sits, what each cell shows, and that the
// changed-cells-only output always leaves the terminal showing the page.

#include "frontends/terminal/cell_picture.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>

#include "frontends/common/scripted_host.hpp"
#include "frontends/terminal/colour_depth.hpp"
#include "frontends/terminal/picture_layout.hpp"
#include "scene/scene.hpp"
#include "terminal/virtual_terminal.hpp"

namespace lattice {
namespace {

using testing::Colour;
using testing::VirtualTerminal;

Colour rgb(int attribute) {
  const Rgb c = kStandardPalette[static_cast<std::size_t>(attribute)];
  return Colour{c.red, c.green, c.blue};
}

struct LayoutCase {
  int columns, rows;
  int left, top, width, height;
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.columns << "x" << c.rows; }

class LayoutTable : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTable, FitsAndCentresTheFourByThreePicture) {
  const LayoutCase& c = GetParam();
  const PictureLayout layout = layoutPicture(c.columns, c.rows);
  EXPECT_EQ(layout.left, c.left);
  EXPECT_EQ(layout.top, c.top);
  EXPECT_EQ(layout.width, c.width);
  EXPECT_EQ(layout.height, c.height);
}

// Worked by hand: a cell is one half cell wide and two tall, so the picture
// is w half cells by 3w/4 half rows, and the terminal has 2 * rows of those.
INSTANTIATE_TEST_SUITE_P(Sizes, LayoutTable,
                         ::testing::Values(LayoutCase{100, 40, 0, 1, 100, 75},  // width-bound
                                           LayoutCase{80, 24, 8, 0, 64, 48},    // height-bound
                                           LayoutCase{200, 30, 60, 0, 80, 60}, LayoutCase{320, 120, 0, 0, 320, 240},
                                           LayoutCase{3, 1, 0, 0, 2, 2}, LayoutCase{1, 1, 0, 0, 1, 1},
                                           LayoutCase{0, 0, 0, 0, 0, 0}, LayoutCase{5, 0, 2, 0, 0, 0}));

TEST(Layout, AlwaysTheWidestPictureThatFits) {
  for (int columns = 0; columns <= 300; ++columns) {
    for (int rows = 0; rows <= 120; ++rows) {
      const PictureLayout layout = layoutPicture(columns, rows);
      ASSERT_LE(layout.left + layout.width, columns);
      ASSERT_LE(layout.top + layout.cellRows(), rows);
      ASSERT_LE(std::abs(4 * layout.height - 3 * layout.width), 2) << columns << "x" << rows;
      const bool widerFits = layout.width + 1 <= columns && 3 * (layout.width + 1) <= 4 * 2 * rows;
      ASSERT_FALSE(widerFits) << columns << "x" << rows;
    }
  }
}

// The finished scene's pages, as a headless run leaves them when the
// drawing ends.
class FinishedScene final : public ScriptedHost {
 public:
  FinishedScene() { run(); }
  const Page& page(int number) const { return program().display().page(number); }
  bool playbackStarting() override { return false; }
};

const FinishedScene& finishedScene() {
  static const FinishedScene scene;
  return scene;
}

// Renders afresh: what a correct diff must leave on the terminal.
VirtualTerminal freshRendering(const Page& page, int columns, int rows) {
  CellPicture picture(ColourDepth::TrueColour);
  picture.resize(columns, rows);
  std::string out;
  picture.render(page, out);
  VirtualTerminal terminal(columns, rows);
  terminal.feed(out);
  return terminal;
}

void expectSameScreen(const VirtualTerminal& a, const VirtualTerminal& b, int columns, int rows) {
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      ASSERT_EQ(a.cell(column, row).upper, b.cell(column, row).upper) << column << "," << row;
      ASSERT_EQ(a.cell(column, row).lower, b.cell(column, row).lower) << column << "," << row;
    }
  }
}

TEST(CellPicture, OneColourPageFillsThePictureAndNothingElse) {
  Page page;
  page.fill(9);
  const VirtualTerminal terminal = freshRendering(page, 80, 24);  // picture at columns 8 to 71
  for (int row = 0; row < 24; ++row) {
    EXPECT_EQ(terminal.cell(7, row).upper, Colour{}) << row;
    EXPECT_EQ(terminal.cell(8, row).upper, rgb(9)) << row;
    EXPECT_EQ(terminal.cell(71, row).lower, rgb(9)) << row;
    EXPECT_EQ(terminal.cell(72, row).lower, Colour{}) << row;
  }
}

TEST(CellPicture, ALonePointShowsInTheHalfCellAboutIt) {
  // 100 x 40: the picture is 100 half cells by 75, from cell row 1 on.
  const struct { int column, row; } points[] = {{0, 0}, {319, 199}, {160, 100}, {37, 151}, {250, 3}};
  for (const auto& point : points) {
    Page page{};
    page[static_cast<std::size_t>(point.row * kScreenWidth + point.column)] = 12;
    const VirtualTerminal terminal = freshRendering(page, 100, 40);
    int lit = 0;
    for (int row = 0; row < 40; ++row) {
      for (int column = 0; column < 100; ++column) {
        for (const int half : {0, 1}) {
          const Colour shown = half == 0 ? terminal.cell(column, row).upper : terminal.cell(column, row).lower;
          if (shown == rgb(0) || shown == Colour{}) continue;
          ++lit;
          EXPECT_EQ(shown, rgb(12));
          const double x = column, y = 2.0 * (row - 1) + half;
          EXPECT_NEAR(x, point.column * 100.0 / 320.0, 1.0);
          EXPECT_NEAR(y, point.row * 75.0 / 200.0, 1.0);
        }
      }
    }
    EXPECT_EQ(lit, 1) << point.column << "," << point.row;
  }
}

TEST(CellPicture, UnchangedPageSendsNothing) {
  CellPicture picture(ColourDepth::TrueColour);
  picture.resize(100, 40);
  std::string out;
  picture.render(finishedScene().page(3), out);
  out.clear();
  picture.render(finishedScene().page(3), out);
  EXPECT_EQ(out, "");
}

TEST(CellPicture, ChangedCellsOnlyStillShowEveryFrame) {
  // Playback order, then random pages, then a resize: after every render the
  // screen is what a fresh rendering of that page shows.
  std::mt19937 random(99);
  for (const auto& [columns, rows] : {std::pair{100, 40}, std::pair{80, 24}, std::pair{333, 97}}) {
    CellPicture picture(ColourDepth::TrueColour);
    picture.resize(columns, rows);
    VirtualTerminal terminal(columns, rows);
    std::string out;
    for (int frame = 0; frame < 14; ++frame) {
      Page page = finishedScene().page(frame % 6 + 1);
      if (frame >= 8) {
        for (int i = 0; i < 500; ++i) page[random() % page.size()] = static_cast<std::uint8_t>(random() % 16);
      }
      out.clear();
      picture.render(page, out);
      terminal.feed(out);
      expectSameScreen(terminal, freshRendering(page, columns, rows), columns, rows);
    }
  }
}

TEST(CellPicture, ResizeRedrawsFromAClearScreen) {
  CellPicture picture(ColourDepth::TrueColour);
  picture.resize(100, 40);
  std::string out;
  picture.render(finishedScene().page(1), out);
  picture.resize(60, 20);
  out.clear();
  picture.render(finishedScene().page(1), out);
  ASSERT_EQ(out.rfind("\x1b[0m\x1b[2J", 0), 0u);
  VirtualTerminal terminal(60, 20);
  terminal.feed(out);
  expectSameScreen(terminal, freshRendering(finishedScene().page(1), 60, 20), 60, 20);
}

TEST(CellPicture, TinyTerminalsDoNotBreakIt) {
  for (const auto& [columns, rows] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{1, 50}, std::pair{400, 1}}) {
    CellPicture picture(ColourDepth::Colours16);
    picture.resize(columns, rows);
    std::string out;
    picture.render(finishedScene().page(2), out);
    if (columns > 0 && rows > 0) {
      VirtualTerminal terminal(columns, rows);
      terminal.feed(out);
    }
  }
}

TEST(CellPicture, PlaybackFrameSendsLessThanAFullPicture) {
  // Measures the bytes of one playback cycle, frames 1 to 6 after 6, against
  // a full redraw of a frame; printed for the README's figure. The marks move
  // all over the picture, so a frame changes a good part of its cells.
  for (const auto& [columns, rows] : {std::pair{80, 24}, std::pair{100, 40}, std::pair{200, 60}}) {
    CellPicture picture(ColourDepth::TrueColour);
    picture.resize(columns, rows);
    std::string out;
    picture.render(finishedScene().page(6), out);
    const std::size_t full = out.size();
    std::size_t cycle = 0;
    for (int frame = 1; frame <= 6; ++frame) {
      out.clear();
      picture.render(finishedScene().page(frame), out);
      cycle += out.size();
    }
    std::printf("%dx%d: full picture %zu bytes, playback frame %zu bytes on average\n", columns, rows, full, cycle / 6);
    EXPECT_LT(cycle / 6, full);
    EXPECT_GT(cycle, 0u);
  }
}

TEST(ColourDepth, ComesFromTheEnvironment) {
  EXPECT_EQ(colourDepthFrom("truecolor", "xterm"), ColourDepth::TrueColour);
  EXPECT_EQ(colourDepthFrom("24bit", nullptr), ColourDepth::TrueColour);
  EXPECT_EQ(colourDepthFrom(nullptr, "xterm-256color"), ColourDepth::Colours256);
  EXPECT_EQ(colourDepthFrom("", "tmux-256color"), ColourDepth::Colours256);
  EXPECT_EQ(colourDepthFrom(nullptr, "xterm"), ColourDepth::Colours16);
  EXPECT_EQ(colourDepthFrom(nullptr, nullptr), ColourDepth::Colours16);
}

TEST(ColourDepth, FallbackColoursAreTheNearestOnes) {
  // 256 colours: cube levels 0, 95, 135, 175, 215, 255 and greys 8 + 10 g.
  EXPECT_EQ(nearest256({0, 0, 0}), 16);
  EXPECT_EQ(nearest256({85, 85, 255}), 63);   // light blue: 95, 95, 255
  EXPECT_EQ(nearest256({255, 85, 85}), 203);  // light red: 255, 95, 95
  EXPECT_EQ(nearest256({85, 85, 85}), 240);   // dark grey: grey 88 beats cube 95
  EXPECT_EQ(nearest256({255, 255, 255}), 231);
  // 16 colours: the ANSI order is red, green, blue; the PC's blue, green, red.
  const ColourCodes basic = colourCodes(ColourDepth::Colours16, kStandardPalette);
  EXPECT_EQ(basic.foreground[9], "94");   // light blue: bright blue
  EXPECT_EQ(basic.foreground[12], "91");  // light red: bright red
  EXPECT_EQ(basic.foreground[6], "33");   // brown: yellow
  EXPECT_EQ(basic.foreground[7], "37");
  EXPECT_EQ(basic.foreground[8], "90");
  EXPECT_EQ(basic.background[0], "40");
  EXPECT_EQ(basic.background[12], "101");
  const ColourCodes full = colourCodes(ColourDepth::TrueColour, kStandardPalette);
  EXPECT_EQ(full.foreground[9], "38;2;85;85;255");
  EXPECT_EQ(full.background[12], "48;2;255;85;85");
}

}  // namespace
}  // namespace lattice
