// The terminal picture: where it sits, what each cell shows, and that the
// changed-cells-only output always leaves the terminal showing the page.

#include "frontends/terminal/cell_picture.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "frontends/terminal/cell_colour.hpp"
#include "frontends/terminal/colour_depth.hpp"
#include "frontends/terminal/picture_layout.hpp"
#include "frontends/terminal/pixel_bins.hpp"
#include "scene/scene.hpp"
#include "terminal/finished_scene.hpp"
#include "terminal/virtual_terminal.hpp"

namespace lattice {
namespace {

using testing::Colour;
using testing::finishedScene;
using testing::VirtualTerminal;
using Shown = testing::Cell;

// A terminal whose basic colours are the picture's own (ANSI order).
std::array<Rgb, 16> pictureColoursAsTerminal() {
  std::array<Rgb, 16> colours{};
  for (int attribute = 0; attribute < 16; ++attribute)
    colours[static_cast<std::size_t>(ansiColourOf(attribute))] = kStandardPalette[static_cast<std::size_t>(attribute)];
  return colours;
}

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
                                           LayoutCase{0, 0, 0, 0, 0, 0}, LayoutCase{5, 0, 2, 0, 0, 0},
                                           // The largest picture, 320 x 240 half cells, centred.
                                           LayoutCase{321, 121, 0, 0, 320, 240}, LayoutCase{400, 300, 40, 90, 320, 240},
                                           LayoutCase{1000, 120, 340, 0, 320, 240},
                                           LayoutCase{2000, 100, 867, 0, 266, 200},  // height-bound still
                                           LayoutCase{65535, 65535, 32607, 32707, 320, 240}));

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
    for (int column = 0; column < columns; ++column)
      ASSERT_TRUE(a.cell(column, row) == b.cell(column, row)) << column << "," << row;
  }
}

const Shown kBlackSpace{rgb(0), 0, {}};

TEST(CellPicture, OneColourPageFillsThePictureAndNothingElse) {
  Page page;
  page.fill(9);
  const VirtualTerminal terminal = freshRendering(page, 80, 24);  // picture at columns 8 to 71
  // Black around it, drawn as black: the terminal's default may be white.
  const Shown full{rgb(0), 0xFF, rgb(9)};
  for (int row = 0; row < 24; ++row) {
    EXPECT_TRUE(terminal.cell(7, row) == kBlackSpace) << row;
    EXPECT_TRUE(terminal.cell(8, row) == full) << row;
    EXPECT_TRUE(terminal.cell(71, row) == full) << row;
    EXPECT_TRUE(terminal.cell(72, row) == kBlackSpace) << row;
  }
}

TEST(CellPicture, ALonePointIsOneDotInItsOwnColour) {
  // However small the picture, a point is one dot, light red as it is, at its
  // place: not a dim glow over the cells about it.
  std::mt19937 random(3);
  std::vector<std::pair<int, int>> points = {{0, 0}, {319, 199}, {160, 100}, {37, 151}, {250, 3}, {3, 2}};
  for (int extra = 0; extra < 20; ++extra)
    points.emplace_back(static_cast<int>(random() % kScreenWidth), static_cast<int>(random() % kScreenHeight));
  for (const auto& [columns, rows] : {std::pair{80, 24}, std::pair{100, 40}, std::pair{160, 50}}) {
    const PictureLayout layout = layoutPicture(columns, rows, CellShape{1, 2, 4, 2});
    for (const auto& [x, y] : points) {
      Page page{};
      page[static_cast<std::size_t>(y * kScreenWidth + x)] = 12;
      const VirtualTerminal terminal = freshRendering(page, columns, rows);
      int dots = 0;
      for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
          const Shown& cell = terminal.cell(column, row);
          ASSERT_EQ(cell.background, rgb(0));
          if (cell.dots == 0) continue;
          ASSERT_EQ(cell.foreground, rgb(12));
          for (int bit = 0; bit < 8; ++bit) {
            if ((cell.dots >> bit & 1) == 0) continue;
            ++dots;
            // Braille's dots 1 to 3 and 7 are the left column, 7 and 8 the bottom row.
            const int dx = bit >= 3 && bit != 6 ? 1 : 0, dy = bit >= 6 ? 3 : bit % 3;
            const int dotX = 2 * (column - layout.left) + dx, dotY = 4 * (row - layout.top) + dy;
            // The dot that the point's centre falls in.
            EXPECT_EQ(dotX, (2 * x + 1) * layout.partColumns() / (2 * kScreenWidth)) << x << "," << y;
            EXPECT_EQ(dotY, (2 * y + 1) * layout.height / (2 * kScreenHeight)) << x << "," << y;
          }
        }
      }
      EXPECT_EQ(dots, 1) << columns << "x" << rows << ", point " << x << "," << y;
    }
  }
}

TEST(PixelBins, EveryPixelCountsOnce) {
  // However the picture is cut, one pixel is counted in one part only.
  std::mt19937 random(17);
  for (const auto& [width, height] :
       {std::pair{128, 96}, std::pair{200, 150}, std::pair{77, 58}, std::pair{266, 199}}) {
    PixelBins bins;
    bins.resize(width, height);
    for (int trial = 0; trial < 20; ++trial) {
      Page page{};
      const auto pixel = static_cast<std::size_t>(random() % page.size());
      page[pixel] = 12;
      AttributeCounts counts{};
      std::size_t pixels = 0, lit = 0;
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          const PartTally tally = bins.count(page, x, y, counts);
          pixels += tally.pixels;
          lit += tally.lit;
        }
      }
      EXPECT_EQ(counts[12], 1u) << width << "x" << height << " pixel " << pixel;
      EXPECT_EQ(lit, 1u) << width << "x" << height << " pixel " << pixel;
      EXPECT_EQ(pixels, page.size()) << width << "x" << height;
    }
  }
}

// What cell (0, 0) of the 80 x 24 picture shows for a few lit pixels, in
// each colour depth. In braille the picture is 64 cells by 24, 128 by 96
// dots; a dot counts the pixels whose centres fall in it, 2.5 columns by
// 2 1/12 rows: the cell holds columns 0 to 4 and rows 0 to 7, its left dots
// columns 0 and 1, its right ones 2 to 4, its dot rows rows 0-1, 2-3, 4-5
// and 6-7. In coloured spaces the cell is the same 40 pixels.
struct CellCase {
  const char* what;
  bool braille;
  std::vector<std::array<int, 3>> pixels;  // column, row, attribute
  int dots;                                // braille bits
  int attribute;                           // whose colour the cell shows, 0 for black
};

void PrintTo(const CellCase& c, std::ostream* out) { *out << c.what; }

class CellTable : public ::testing::TestWithParam<CellCase> {};

TEST_P(CellTable, ShowsThePagesOwnColourNeverAMixture) {
  const CellCase& c = GetParam();
  Page page{};
  for (const auto& [column, row, attribute] : c.pixels)
    page[static_cast<std::size_t>(row * kScreenWidth + column)] = static_cast<std::uint8_t>(attribute);
  // The terminal colour of black, light blue and light red: in 24-bit the
  // colours themselves, then the nearest of xterm's 256 (16, 63, 203) and
  // the attribute of the nearest of its 16.
  const std::map<int, std::array<int, 3>> shown = {{0, {0, 16, 0}}, {9, {0b010111, 63, 9}}, {12, {0b110101, 203, 12}}};
  const ColourDepth depths[] = {ColourDepth::TrueColour, ColourDepth::Colours256, ColourDepth::Colours16};
  for (std::size_t d = 0; d < 3; ++d) {
    CellPicture picture(depths[d], kXtermPalette, c.braille);
    picture.resize(80, 24);
    const CellPicture::Cell cell = picture.shownCell(page, 0, 0);
    EXPECT_EQ(cell.dots, c.dots) << d;
    EXPECT_EQ(cell.colour, shown.at(c.attribute)[d]) << d;
  }
}

std::vector<std::array<int, 3>> block(int column, int row, int width, int height, int attribute) {
  std::vector<std::array<int, 3>> pixels;
  for (int y = row; y < row + height; ++y)
    for (int x = column; x < column + width; ++x) pixels.push_back({x, y, attribute});
  return pixels;
}

std::vector<std::array<int, 3>> operator+(std::vector<std::array<int, 3>> a, const std::vector<std::array<int, 3>>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CellTable,
    ::testing::Values(
        CellCase{"nothing lit: black", true, {}, 0, 0},
        CellCase{"one point: its dot, in its colour", true, {{3, 5, 12}}, 0x20, 12},
        CellCase{"two points in one dot: that dot", true, {{2, 0, 12}, {4, 1, 12}}, 0x08, 12},
        CellCase{"points in the corner dots", true, {{0, 0, 9}, {4, 7, 9}}, 0x81, 9},
        CellCase{"a node: every dot, in its colour", true, block(0, 0, 5, 8, 9), 0xFF, 9},
        // Light blue and light red would mix to a dim purple: the colour of
        // most points wins, and every point keeps its dot.
        CellCase{"three blue points, two red: five blue dots",
                 true,
                 {{0, 0, 9}, {0, 2, 9}, {2, 6, 9}, {3, 3, 12}, {1, 7, 12}},
                 0xD3,
                 9},
        CellCase{"a dense red dot against three blue points: red", true,
                 block(2, 0, 3, 2, 12) + std::vector<std::array<int, 3>>{{0, 2, 9}, {0, 4, 9}, {0, 6, 9}}, 0x4E, 12},
        CellCase{"a tie: the higher attribute, light red", true, {{0, 0, 9}, {2, 2, 12}}, 0x11, 12},
        CellCase{"points whose centres are in the next cells: black", true, {{5, 0, 9}, {0, 8, 9}}, 0, 0},
        // A coloured space fills its cell: lit from a sixth of its 40 pixels.
        CellCase{"space: one point of forty, black", false, {{3, 5, 12}}, 0, 0},
        CellCase{"space: six points of forty, black", false, block(0, 0, 3, 2, 12), 0, 0},
        CellCase{"space: seven of forty, lit", false, block(0, 0, 3, 2, 12) + block(4, 7, 1, 1, 12), 0, 12},
        CellCase{"space: four blue, three red, blue", false, block(0, 0, 4, 1, 9) + block(0, 5, 3, 1, 12), 0, 9},
        CellCase{"space: a node, its colour", false, block(0, 0, 5, 8, 9), 0, 9}));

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
  ASSERT_EQ(out.rfind("\x1b[0;48;2;0;0;0m\x1b[2J", 0), 0u);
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

TEST(CellPicture, EnlargedPictureShowsEachPixelAsItIs) {
  // Where the terminal has a dot for every pixel or more (160 x 60 cells of
  // 2 x 4 dots, 320 x 240 dots, and no larger in a larger terminal), each
  // dot shows the pixel it falls on: lit where that is.
  std::mt19937 random(5);
  Page page;
  for (std::uint8_t& pixel : page) pixel = random() % 3 == 0 ? 12 : 0;
  for (const auto& [columns, rows] : {std::pair{160, 60}, std::pair{200, 80}}) {
    const VirtualTerminal terminal = freshRendering(page, columns, rows);
    const PictureLayout layout = layoutPicture(columns, rows, CellShape{1, 2, 4, 2});
    ASSERT_EQ(layout.partColumns(), 320);
    ASSERT_EQ(layout.height, 240);
    for (int y = 0; y < layout.height; ++y) {
      for (int x = 0; x < layout.partColumns(); ++x) {
        const int pixel = y * kScreenHeight / layout.height * kScreenWidth + x * kScreenWidth / layout.partColumns();
        const Shown& cell = terminal.cell(layout.left + x / 2, layout.top + y / 4);
        const int bit = y % 4 == 3 ? 6 + x % 2 : 3 * (x % 2) + y % 4;
        ASSERT_EQ(cell.dots >> bit & 1, page[static_cast<std::size_t>(pixel)] != 0) << x << "," << y;
      }
    }
  }
}

TEST(CellPicture, PlaybackFrameSendsLittle) {
  // Measures the bytes of one playback cycle, frames 1 to 6 after 6, against
  // a full redraw of a frame; printed for the README's figures. The marks move
  // all over the picture, so a frame changes a good part of its cells; at
  // 80 x 24 it stays within 10 KB.
  const struct {
    ColourDepth depth;
    const char* name;
  } depths[] = {{ColourDepth::TrueColour, "24-bit"}, {ColourDepth::Colours256, "256"}, {ColourDepth::Colours16, "16"}};
  for (const auto& [depth, name] : depths) {
    for (const auto& [columns, rows] : {std::pair{80, 24}, std::pair{100, 40}, std::pair{200, 60}}) {
      CellPicture picture(depth);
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
      std::printf("%s colours, %dx%d: full picture %zu bytes, playback frame %zu bytes on average\n", name, columns,
                  rows, full, cycle / 6);
      EXPECT_LT(cycle / 6, full);
      EXPECT_GT(cycle, 0u);
      if (columns == 80) {
        EXPECT_LE(cycle / 6, 10240u) << name;
      }
    }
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
  const ColourCodes basic = colourCodes(ColourDepth::Colours16, pictureColoursAsTerminal());
  EXPECT_EQ(basic.foreground[9], "94");   // light blue: bright blue
  EXPECT_EQ(basic.foreground[12], "91");  // light red: bright red
  EXPECT_EQ(basic.foreground[6], "33");   // brown: yellow
  EXPECT_EQ(basic.foreground[7], "37");
  EXPECT_EQ(basic.foreground[8], "90");
  EXPECT_EQ(basic.background[0], "40");
  EXPECT_EQ(basic.background[12], "101");
  // Each colour of the palette is one of the picture's shades, and in 16
  // colours shows as itself.
  for (std::size_t attribute = 0; attribute < 16; ++attribute) {
    const Rgb c = kStandardPalette[attribute];
    const auto shade = static_cast<CellColour>((c.red / 85) << 4 | (c.green / 85) << 2 | c.blue / 85);
    EXPECT_EQ(rgbOf(shade), c) << attribute;
    EXPECT_EQ(basic.shownAs[shade], attribute);
  }
  const ColourCodes full = colourCodes(ColourDepth::TrueColour);
  EXPECT_EQ(full.foreground[0b010111], "38;2;85;85;255");
  EXPECT_EQ(full.background[0b110101], "48;2;255;85;85");
}

// In 16 colours the shades go to the terminal's colours as it shows them.
// On xterm's standard palette (colour 3 yellow, 205, 205, 0) nothing of the
// picture, whose colours are all shades, may show as a colour none of the
// picture's colours is nearest to.
TEST(ColourDepth, SixteenColoursFollowTheTerminalsPalette) {
  const ColourCodes xterm = colourCodes(ColourDepth::Colours16, kXtermPalette);
  std::set<int> standIns;
  for (const Rgb colour : kStandardPalette) {
    const auto shade = static_cast<CellColour>((colour.red / 85) << 4 | (colour.green / 85) << 2 | colour.blue / 85);
    standIns.insert(xterm.shownAs[shade]);
  }
  for (int shade = 0; shade < kCellColours; ++shade) EXPECT_TRUE(standIns.contains(xterm.shownAs[shade])) << shade;
  // Light blue and light red themselves, and black as black.
  EXPECT_EQ(xterm.shownAs[0b010111], 9);
  EXPECT_EQ(xterm.shownAs[0b110101], 12);
  EXPECT_EQ(xterm.shownAs[0], 0);
  // A terminal that says its colour 3 is brown gets brown for brown, one
  // that shows yellow there does not.
  std::array<Rgb, 16> brownTerminal = kXtermPalette;
  brownTerminal[3] = Rgb{170, 85, 0};
  EXPECT_EQ(colourCodes(ColourDepth::Colours16, brownTerminal).shownAs[0b100100], 6);
  EXPECT_NE(xterm.shownAs[0b100100], 6);
}

// Where the terminal says its cells' size, the picture is 4:3 in pixels:
// 8 x 17 cells make the picture 6 % shorter than 2:1 cells would.
TEST(Layout, TakesTheCellsRealShape) {
  const PictureLayout square = layoutPicture(100, 40, CellShape{8, 16, 2});
  EXPECT_EQ(square.width, 100);
  EXPECT_EQ(square.height, 75);
  const PictureLayout tall = layoutPicture(100, 40, CellShape{8, 17, 2});
  EXPECT_EQ(tall.width, 100);
  EXPECT_EQ(tall.height, 71);  // 3 * 100 * 8 * 2 / (4 * 17) = 70.6 half rows
  // One pixel a cell: 800 pixels across, 600 down, 37.5 rows of 16.
  const PictureLayout spaces = layoutPicture(100, 40, CellShape{8, 16, 1});
  EXPECT_EQ(spaces.width, 100);
  EXPECT_EQ(spaces.height, 38);
  EXPECT_EQ(spaces.cellRows(), 38);
  EXPECT_EQ(spaces.top, 1);
  // Braille: 2 x 4 dots of 4 x 4 pixels a cell, 200 dots across, 150 down.
  const PictureLayout braille = layoutPicture(100, 40, CellShape{8, 16, 4, 2});
  EXPECT_EQ(braille.width, 100);
  EXPECT_EQ(braille.partColumns(), 200);
  EXPECT_EQ(braille.height, 150);
  EXPECT_EQ(braille.cellRows(), 38);
  EXPECT_EQ(braille.top, 1);
}

// Whatever shape the terminal claims for its cells, the picture is never
// more than 320 x 240 parts: what the largest real screen needs.
TEST(Layout, ExtremeCellShapesStayWithinTheLargestPicture) {
  struct Case {
    int columns, rows;
    CellShape shape;
  };
  for (const Case& c : {
           Case{1, 65535, {65535, 1, 2}},
           Case{320, 65535, {2'147'483'647, 1, 2}},
           Case{65535, 65535, {1, 2'147'483'647, 2}},
           Case{65535, 65535, {1, 1, 1}},
           Case{65535, 65535, {2'147'483'647, 1, 1}},
           Case{65535, 65535, {1, 2, 2}},
           Case{65535, 65535, {1, 2, 4, 2}},
           Case{65535, 1, {1, 2'147'483'647, 4, 2}},
       }) {
    const PictureLayout layout = layoutPicture(c.columns, c.rows, c.shape);
    const std::string row = std::to_string(c.columns) + "x" + std::to_string(c.rows) + " cells of " +
                            std::to_string(c.shape.width) + "x" + std::to_string(c.shape.height);
    EXPECT_GE(layout.width, 0) << row;
    EXPECT_LE(layout.partColumns(), kLargestPictureWidth) << row;
    EXPECT_GE(layout.height, 0) << row;
    EXPECT_LE(layout.height, kLargestPictureHeight) << row;
    EXPECT_LE(layout.cellRows(), c.rows) << row;
    EXPECT_GE(layout.top, 0) << row;
    EXPECT_GE(layout.left, 0) << row;
  }
  // The largest picture itself, in a terminal larger than any screen.
  const PictureLayout largest = layoutPicture(65535, 65535);
  EXPECT_EQ(largest.width, 320);
  EXPECT_EQ(largest.height, 240);
  const PictureLayout braille = layoutPicture(65535, 65535, CellShape{1, 2, 4, 2});
  EXPECT_EQ(braille.width, 160);
  EXPECT_EQ(braille.partColumns(), 320);
  EXPECT_EQ(braille.height, 240);
}

// Without UTF-8 the picture is only spaces on coloured backgrounds: every
// byte is ASCII, and each cell shows the colour the picture gives it.
TEST(CellPicture, WithoutBrailleSendsOnlyAscii) {
  for (const ColourDepth depth : {ColourDepth::TrueColour, ColourDepth::Colours256, ColourDepth::Colours16}) {
    CellPicture picture(depth, kXtermPalette, false);
    picture.resize(80, 24);
    std::string out;
    picture.render(finishedScene().page(1), out);
    picture.render(finishedScene().page(2), out);
    for (const char c : out) ASSERT_TRUE(c == '\x1b' || (c >= ' ' && c <= '~')) << static_cast<int>(c);
    if (depth != ColourDepth::TrueColour) continue;
    VirtualTerminal terminal(80, 24);
    terminal.feed(out);
    const PictureLayout& layout = picture.layout();
    int lit = 0;
    for (int row = 0; row < layout.cellRows(); ++row) {
      for (int x = 0; x < layout.width; ++x) {
        const Shown& cell = terminal.cell(layout.left + x, layout.top + row);
        const CellPicture::Cell wanted = picture.shownCell(finishedScene().page(2), x, row);
        ASSERT_EQ(wanted.dots, 0);
        const Rgb shown = rgbOf(static_cast<CellColour>(wanted.colour));
        ASSERT_TRUE(cell == (Shown{{shown.red, shown.green, shown.blue}, 0, {}})) << x << "," << row;
        lit += shown != Rgb{0, 0, 0};
      }
    }
    EXPECT_GT(lit, 100);
  }
}

}  // namespace
}  // namespace lattice
