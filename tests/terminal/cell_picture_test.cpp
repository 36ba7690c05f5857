// The terminal picture: where it sits, what each cell shows, and that the
// changed-cells-only output always leaves the terminal showing the page.

#include "frontends/terminal/cell_picture.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "frontends/terminal/box_filter.hpp"
#include "frontends/terminal/cell_colour.hpp"
#include "frontends/terminal/colour_depth.hpp"
#include "frontends/terminal/picture_layout.hpp"
#include "scene/scene.hpp"
#include "terminal/finished_scene.hpp"
#include "terminal/virtual_terminal.hpp"

namespace lattice {
namespace {

using testing::CellHalves;
using testing::Colour;
using testing::finishedScene;
using testing::VirtualTerminal;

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
  // Black around it, drawn as black: the terminal's default may be white.
  for (int row = 0; row < 24; ++row) {
    EXPECT_EQ(terminal.cell(7, row).upper, rgb(0)) << row;
    EXPECT_EQ(terminal.cell(8, row).upper, rgb(9)) << row;
    EXPECT_EQ(terminal.cell(71, row).lower, rgb(9)) << row;
    EXPECT_EQ(terminal.cell(72, row).lower, rgb(0)) << row;
  }
}

TEST(CellPicture, ALonePointShowsDimInTheHalfCellsAboutIt) {
  // 100 x 40: the picture is 100 half cells by 75, from cell row 1 on; a half
  // cell covers 3.2 by 2.67 pixels, so a point is a ninth of it or less, and
  // its light red, (255, 85, 85), averages to (85, 0, 0) there.
  const struct {
    int column, row;
    int halfCells;  // that show it: those that hold a fifth of the point or more
  } points[] = {{0, 0, 1},    {319, 199, 1}, {160, 100, 1},
                {37, 151, 1}, {250, 3, 1},   {3, 2, 2}};  // 0.2 and 0.8 of it in two columns, 2/3 and 1/3 in two rows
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
          EXPECT_EQ(shown, (Colour{85, 0, 0}));
          // Its half cell or the next one, where part of the point falls.
          const double x = column, y = 2.0 * (row - 1) + half;
          EXPECT_NEAR(x + 0.5, (point.column + 0.5) * 100.0 / 320.0, 1.0);
          EXPECT_NEAR(y + 0.5, (point.row + 0.5) * 75.0 / 200.0, 1.0);
        }
      }
    }
    EXPECT_EQ(lit, point.halfCells) << point.column << "," << point.row;
  }
}

// The areas of a half cell as the box filter measures them: each pixel
// counts by the part of it that lies in the half cell.
struct BoxCase {
  int width, height;  // the picture in half cells
  int x, y;           // the half cell
  int column, row;    // the one lit pixel
  double share;       // of the half cell that it covers
};

void PrintTo(const BoxCase& c, std::ostream* out) {
  *out << c.width << "x" << c.height << " (" << c.x << "," << c.y << ") pixel " << c.column << "," << c.row;
}

class BoxFilterTable : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxFilterTable, CountsEachPixelByTheAreaItGivesTheHalfCell) {
  const BoxCase& c = GetParam();
  Page page{};
  page[static_cast<std::size_t>(c.row * kScreenWidth + c.column)] = 9;
  BoxFilter filter;
  filter.resize(c.width, c.height);
  const AttributeAreas areas = filter.areas(page, c.x, c.y);
  EXPECT_DOUBLE_EQ(static_cast<double>(areas[9]) / filter.total(), c.share);
  EXPECT_EQ(areas[0] + areas[9], filter.total());
}

// Worked by hand. 64 x 48 (80 x 24): a half cell is 5 columns by 200 / 48 =
// 4 1/6 rows, so half cell row 0 holds rows 0 to 3 and a sixth of row 4, and
// row 1 the rest of row 4. 100 x 75: 3.2 columns by 2 2/3 rows. 320 x 240
// and 400 x 300: enlarged, each half cell shows the one pixel it falls on.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoxFilterTable,
    ::testing::Values(BoxCase{64, 48, 0, 0, 2, 1, 1.0 / (5 * (200.0 / 48))},        // inside
                      BoxCase{64, 48, 0, 0, 2, 4, (1.0 / 6) / (5 * (200.0 / 48))},  // a sixth of it
                      BoxCase{64, 48, 0, 1, 2, 4, (5.0 / 6) / (5 * (200.0 / 48))},  // the other five
                      BoxCase{64, 48, 1, 0, 4, 0, 0.0},                             // in the half cell beside
                      BoxCase{100, 75, 0, 0, 3, 2, 0.2 * (2.0 / 3) / (3.2 * (8.0 / 3))},
                      BoxCase{100, 75, 0, 0, 3, 3, 0.0},
                      BoxCase{320, 240, 0, 1, 0, 0, 1.0},  // rows 0, 0, 1, 2, 3, 4, 5, 5, ...
                      BoxCase{320, 240, 0, 2, 0, 1, 1.0}, BoxCase{320, 240, 0, 2, 0, 2, 0.0},
                      BoxCase{400, 300, 1, 1, 0, 0, 1.0},  // columns 0, 0, 1, 2, 3, 4, 4, ...
                      BoxCase{400, 300, 2, 1, 0, 0, 0.0}));

TEST(BoxFilter, EveryPixelCountsInFullAndOnce) {
  // However the picture is cut, the areas of one pixel over every half cell
  // add up to one pixel's worth.
  std::mt19937 random(17);
  for (const auto& [width, height] : {std::pair{64, 48}, std::pair{100, 75}, std::pair{77, 58}, std::pair{266, 200}}) {
    BoxFilter filter;
    filter.resize(width, height);
    for (int trial = 0; trial < 20; ++trial) {
      Page page{};
      const auto pixel = static_cast<std::size_t>(random() % page.size());
      page[pixel] = 12;
      std::uint64_t sum = 0;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) sum += filter.areas(page, x, y)[12];
      EXPECT_EQ(sum * kScreenWidth * kScreenHeight, std::uint64_t{filter.total()} * width * height)
          << width << "x" << height << " pixel " << pixel;
    }
  }
}

// What a half cell shows for the areas it covers, in each colour depth.
struct ShadeCase {
  const char* what;
  std::vector<std::pair<int, std::uint32_t>> areas;  // attribute, area
  Rgb trueColour;                                    // 24-bit
  int xterm;                                         // 256 colours
  int attribute;                                     // 16 colours
};

void PrintTo(const ShadeCase& c, std::ostream* out) { *out << c.what; }

class ShadeTable : public ::testing::TestWithParam<ShadeCase> {};

TEST_P(ShadeTable, AveragesInLinearLightAndTakesTheNearestColour) {
  const ShadeCase& c = GetParam();
  AttributeAreas areas{};
  std::uint32_t total = 0;
  for (const auto& [attribute, area] : c.areas) {
    areas[static_cast<std::size_t>(attribute)] = area;
    total += area;
  }
  const CellColour shade = CellShader(kStandardPalette).shade(areas, total);
  EXPECT_EQ(rgbOf(shade), c.trueColour);
  EXPECT_EQ(colourCodes(ColourDepth::Colours256).shownAs[shade], c.xterm);
  EXPECT_EQ(colourCodes(ColourDepth::Colours16, pictureColoursAsTerminal()).shownAs[shade], c.attribute);
}

// Worked by hand: 85 is 0.0908 in linear light, 170 is 0.402, and the
// average, back in sRGB, rounds to the nearest of 0, 85, 170 and 255
// (halfway: 42.5, 127.5, 212.5). Light blue is (85, 85, 255), light red
// (255, 85, 85). The xterm colours 17, 19, 52, 63, 133, 231 are (0, 0, 95),
// (0, 0, 175), (95, 0, 0), (95, 95, 255), (175, 95, 175), (255, 255, 255).
INSTANTIATE_TEST_SUITE_P(Cases, ShadeTable,
                         ::testing::Values(
                             // 1/20 in linear light is 63 in sRGB; 0.0908 / 20 is 14.
                             ShadeCase{"one light blue pixel of twenty", {{0, 19}, {9, 1}}, {0, 0, 85}, 17, 1},
                             ShadeCase{"one light red pixel of twenty", {{0, 19}, {12, 1}}, {85, 0, 0}, 52, 4},
                             // 5/20: blue 137, red and green 41.6, just under halfway.
                             ShadeCase{"five light blue pixels of twenty", {{0, 15}, {9, 5}}, {0, 0, 170}, 19, 1},
                             ShadeCase{"all twenty light blue", {{9, 20}}, {85, 85, 255}, 63, 9},
                             // Red and blue (1 + 0.0908) / 2 = 0.545: 195; green stays 85.
                             ShadeCase{"half light blue, half light red", {{9, 10}, {12, 10}}, {170, 85, 170}, 133, 5},
                             // 0.75 is 225 in sRGB; averaging the sRGB values would give 191, 170.
                             ShadeCase{"three quarters white", {{0, 5}, {15, 15}}, {255, 255, 255}, 231, 15},
                             ShadeCase{"all black", {{0, 20}}, {0, 0, 0}, 16, 0}));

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
  // Where the terminal has a half cell for every pixel or more, each half
  // cell shows the colour of the pixel it falls on, exactly.
  std::mt19937 random(5);
  Page page;
  for (std::uint8_t& pixel : page) pixel = static_cast<std::uint8_t>(random() % 16);
  for (const auto& [columns, rows] : {std::pair{320, 120}, std::pair{400, 150}}) {
    const VirtualTerminal terminal = freshRendering(page, columns, rows);
    const PictureLayout layout = layoutPicture(columns, rows);
    for (int y = 0; y < layout.height; ++y) {
      for (int x = 0; x < layout.width; ++x) {
        const int pixel = y * kScreenHeight / layout.height * kScreenWidth + x * kScreenWidth / layout.width;
        const CellHalves& cell = terminal.cell(layout.left + x, layout.top + y / 2);
        ASSERT_EQ(y % 2 == 0 ? cell.upper : cell.lower, rgb(page[static_cast<std::size_t>(pixel)])) << x << "," << y;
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
       }) {
    const PictureLayout layout = layoutPicture(c.columns, c.rows, c.shape);
    const std::string row = std::to_string(c.columns) + "x" + std::to_string(c.rows) + " cells of " +
                            std::to_string(c.shape.width) + "x" + std::to_string(c.shape.height);
    EXPECT_GE(layout.width, 0) << row;
    EXPECT_LE(layout.width, kLargestPictureWidth) << row;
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
}

// Without UTF-8 the picture is only spaces on coloured backgrounds: every
// byte is ASCII, and the cells show the page as the half blocks would at one
// pixel a cell.
TEST(CellPicture, WithoutHalfBlocksSendsOnlyAscii) {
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
        const CellHalves& cell = terminal.cell(layout.left + x, layout.top + row);
        ASSERT_EQ(cell.upper, cell.lower);
        const Rgb shown = rgbOf(static_cast<CellColour>(picture.shownColour(finishedScene().page(2), x, row)));
        ASSERT_EQ(cell.upper, (Colour{shown.red, shown.green, shown.blue})) << x << "," << row;
        lit += shown != Rgb{0, 0, 0};
      }
    }
    EXPECT_GT(lit, 100);
  }
}

}  // namespace
}  // namespace lattice
