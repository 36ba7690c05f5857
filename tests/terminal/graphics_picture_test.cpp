// The graphics picture from the bytes it sends: the sixel and kitty images
// decoded here (the kitty ones inflated by zlib itself) and compared, pixel
// by pixel, with the frame pages at the scale chosen; and what playback
// costs a frame.

#include "frontends/terminal/graphics_picture.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/terminal/cell_picture.hpp"
#include "frontends/terminal/kitty_image.hpp"
#include "frontends/terminal/sixel_image.hpp"
#include "frontends/terminal/zlib_stream.hpp"
#include "terminal/finished_scene.hpp"

namespace lattice {
namespace {

using testing::finishedScene;

// The frame at scale N as the picture is meant to be: each page pixel N
// wide, output row y showing the page row under its centre.
std::uint8_t expectedAttribute(const Page& page, int x, int y, int scale) {
  const int row = (2 * y + 1) * 200 / (480 * scale);
  return page[static_cast<std::size_t>(row * 320 + x / scale)] & 15;
}

struct Picture {
  int width = 0, height = 0;
  std::vector<int> pixels;  // colour register (sixel) or packed RGB (kitty); -1: not painted
  int at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// A decoder of just the sixel the picture sends: raster attributes, RGB
// colour registers, colour selection, repeats, $ and -.
Picture decodeSixel(const std::string& data, std::map<int, std::array<int, 3>>& registers) {
  Picture picture;
  const std::size_t start = data.find('q');
  EXPECT_EQ(data.rfind("\x1bP", 0), 0u);
  EXPECT_TRUE(data.ends_with("\x1b\\"));
  std::size_t at = start + 1;
  auto number = [&]() {
    int value = 0;
    while (at < data.size() && std::isdigit(static_cast<unsigned char>(data[at])))
      value = value * 10 + (data[at++] - '0');
    return value;
  };
  int x = 0, band = 0, colour = 0;
  while (at < data.size() - 2) {
    const char c = data[at];
    if (c == '"') {
      ++at;
      number(), ++at, number(), ++at;
      picture.width = number(), ++at;
      picture.height = number();
      picture.pixels.assign(static_cast<std::size_t>(picture.width * picture.height), -1);
    } else if (c == '#') {
      ++at;
      colour = number();
      if (data[at] == ';') {
        ++at;
        EXPECT_EQ(number(), 2);  // RGB in percent
        std::array<int, 3> rgb{};
        for (int& channel : rgb) ++at, channel = number();
        registers[colour] = rgb;
      }
    } else if (c == '$') {
      x = 0, ++at;
    } else if (c == '-') {
      x = 0, band += 6, ++at;
    } else {
      int repeat = 1;
      if (c == '!') ++at, repeat = number();
      const int bits = data[at++] - '?';
      EXPECT_GE(bits, 0);
      EXPECT_LT(bits, 64);
      for (int r = 0; r < repeat; ++r, ++x) {
        for (int bit = 0; bit < 6; ++bit) {
          if ((bits >> bit & 1) == 0) continue;
          EXPECT_LT(x, picture.width);
          EXPECT_LT(band + bit, picture.height);
          picture.pixels[static_cast<std::size_t>((band + bit) * picture.width + x)] = colour;
        }
      }
    }
  }
  return picture;
}

TEST(SixelImage, DecodesToTheFrameAtItsScaleOnBlackPadding) {
  const Page& page = finishedScene().page(3);
  for (const SixelFrame frame : {SixelFrame{1, 0, 0}, SixelFrame{2, 5, 3}, SixelFrame{3, 7, 11}}) {
    std::map<int, std::array<int, 3>> registers;
    const Picture picture = decodeSixel(sixelImage(page, kStandardPalette, frame), registers);
    ASSERT_EQ(picture.width, frame.padLeft + 320 * frame.scale);
    ASSERT_EQ(picture.height, frame.padTop + 240 * frame.scale);
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        const bool pad = x < frame.padLeft || y < frame.padTop;
        const int wanted = pad ? 0 : expectedAttribute(page, x - frame.padLeft, y - frame.padTop, frame.scale);
        ASSERT_EQ(picture.at(x, y), wanted) << x << "," << y << " at scale " << frame.scale;  // every pixel painted
      }
    }
    // The registers hold the palette, as near as percent comes.
    ASSERT_EQ(registers.size(), 16u);
    for (const auto& [index, rgb] : registers) {
      const Rgb c = kStandardPalette[static_cast<std::size_t>(index)];
      EXPECT_EQ(rgb, (std::array<int, 3>{sixelPercent(c.red), sixelPercent(c.green), sixelPercent(c.blue)}));
    }
  }
  EXPECT_EQ(sixelPercent(85), 33);
  EXPECT_EQ(sixelPercent(170), 67);
  EXPECT_EQ(sixelPercent(255), 100);
}

std::string fromBase64(const std::string& text) {
  static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::uint32_t group = 0;
  int bits = 0;
  for (const char c : text) {
    if (c == '=') break;
    const auto value = digits.find(c);
    EXPECT_NE(value, std::string::npos) << c;
    group = group << 6 | static_cast<std::uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>(group >> bits & 0xFF);
    }
  }
  return out;
}

std::string inflate(const std::string& stream, std::size_t size) {
  std::string out(size, '\0');
  uLongf length = size;
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(stream.data()),
                       stream.size()),
            Z_OK);
  EXPECT_EQ(length, size);
  return out;
}

TEST(ZlibStream, InflatesToTheBytesWithTheirChecksum) {
  std::vector<std::uint8_t> bytes;
  std::mt19937 random(5);
  for (int i = 0; i < 100'000; ++i) bytes.push_back(i % 7000 < 3000 ? 0 : static_cast<std::uint8_t>(random() % 3));
  for (const std::size_t stride : {std::size_t{3}, std::size_t{960}, std::size_t{40'000}}) {
    const std::string stream = zlibStream(bytes, 3, stride);
    const std::string back = inflate(stream, bytes.size());
    ASSERT_TRUE(std::equal(bytes.begin(), bytes.end(), back.begin())) << stride;
  }
  EXPECT_EQ(inflate(zlibStream({}, 3, 9), 0), "");
}

// The kitty graphics commands of `bytes`, each as its keys and payload.
struct KittyCommand {
  std::map<std::string, std::string> keys;
  std::string payload;
};

std::vector<KittyCommand> kittyCommands(const std::string& bytes) {
  std::vector<KittyCommand> commands;
  for (std::size_t at = bytes.find("\x1b_G"); at != std::string::npos; at = bytes.find("\x1b_G", at)) {
    const std::size_t end = bytes.find("\x1b\\", at);
    const std::string body = bytes.substr(at + 3, end - at - 3);
    const std::size_t split = body.find(';');
    KittyCommand command;
    std::stringstream keys(body.substr(0, split));
    for (std::string pair; std::getline(keys, pair, ',');)
      command.keys[pair.substr(0, pair.find('='))] = pair.substr(pair.find('=') + 1);
    if (split != std::string::npos) command.payload = body.substr(split + 1);
    commands.push_back(command);
    at = end;
  }
  return commands;
}

// What a kitty terminal keeps of the commands: images by id, and which one
// the picture's placement shows.
struct KittyScreen {
  std::map<int, Picture> images;
  std::map<int, int> transmissions;
  std::set<int> placed;
  std::string pending;
  std::map<std::string, std::string> pendingKeys;

  void take(const std::string& bytes) {
    for (const KittyCommand& command : kittyCommands(bytes)) {
      const std::string action = command.keys.contains("a") ? command.keys.at("a") : "";
      if (action == "t" || (action.empty() && !pendingKeys.empty())) {
        if (action == "t") pendingKeys = command.keys;
        pending += command.payload;
        if (command.keys.at("m") == "1") continue;
        EXPECT_EQ(pendingKeys.at("f"), "24");
        EXPECT_EQ(pendingKeys.at("o"), "z");
        EXPECT_EQ(pendingKeys.at("q"), "2");
        const int id = std::stoi(pendingKeys.at("i"));
        Picture picture;
        picture.width = std::stoi(pendingKeys.at("s"));
        picture.height = std::stoi(pendingKeys.at("v"));
        const std::string rgb =
            inflate(fromBase64(pending), static_cast<std::size_t>(picture.width * picture.height * 3));
        for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
          picture.pixels.push_back(static_cast<std::uint8_t>(rgb[i]) << 16 |
                                   static_cast<std::uint8_t>(rgb[i + 1]) << 8 | static_cast<std::uint8_t>(rgb[i + 2]));
        images[id] = picture;
        placed.erase(id);  // a new image under an old id: its placement goes with the old one
        ++transmissions[id];
        pending.clear();
        pendingKeys.clear();
      } else if (action == "p") {
        EXPECT_EQ(command.keys.at("C"), "1");
        placed.insert(std::stoi(command.keys.at("i")));
      } else if (action == "d") {
        const int id = std::stoi(command.keys.at("i"));
        placed.erase(id);
        if (command.keys.at("d") == "I") images.erase(id);
      }
    }
  }
};

int packed(Rgb c) { return c.red << 16 | c.green << 8 | c.blue; }

void expectFrame(const Picture& picture, const Page& page, int scale) {
  ASSERT_EQ(picture.width, 320 * scale);
  ASSERT_EQ(picture.height, 240 * scale);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      ASSERT_EQ(picture.at(x, y), packed(kStandardPalette[expectedAttribute(page, x, y, scale)])) << x << "," << y;
}

TEST(GraphicsPicture, KittySendsEachFramePageOnceThenOnlyPlacesIt) {
  GraphicsPicture picture(GraphicsKind::Kitty, "48;2;0;0;0");
  std::string out;
  ASSERT_TRUE(picture.resize(100, 40, PixelSize{800, 680}, out));  // 8 x 17 cells
  ASSERT_EQ(picture.layout(), (GraphicsLayout{2, 10, 5, 0, 15}));  // 640 x 480 at (80, 100)
  KittyScreen screen;
  for (int round = 0; round < 3; ++round) {
    for (int number = 1; number <= 6; ++number) {
      out.clear();
      picture.render(finishedScene().page(number), kStandardPalette, out);
      screen.take(out);
      // The one placement shows exactly this page.
      ASSERT_EQ(screen.placed.size(), 1u);
      const int shown = *screen.placed.begin();
      expectFrame(screen.images.at(shown), finishedScene().page(number), 2);
      if (round > 0) {
        EXPECT_LE(out.size(), 100u) << "round " << round << ", page " << number;
      }
    }
  }
  for (const auto& [id, count] : screen.transmissions) EXPECT_EQ(count, 1) << id;
  EXPECT_EQ(screen.transmissions.size(), 6u);
  // At the end nothing is left, on the screen or in the terminal's memory.
  out.clear();
  picture.close(out);
  screen.take(out);
  EXPECT_TRUE(screen.placed.empty());
  EXPECT_TRUE(screen.images.empty());
}

TEST(GraphicsPicture, KittyResizeSendsTheImagesAgainAtTheNewScale) {
  GraphicsPicture picture(GraphicsKind::Kitty, "40");
  std::string out;
  KittyScreen screen;
  ASSERT_TRUE(picture.resize(80, 24, PixelSize{640, 384}, out));
  picture.render(finishedScene().page(1), kStandardPalette, out);
  ASSERT_TRUE(picture.resize(200, 60, PixelSize{1600, 960}, out));
  picture.render(finishedScene().page(1), kStandardPalette, out);
  screen.take(out);
  ASSERT_EQ(screen.placed.size(), 1u);
  expectFrame(screen.images.at(*screen.placed.begin()), finishedScene().page(1), 4);
  EXPECT_EQ(screen.images.size(), 1u);  // the old scale's image deleted
  // Too small for scale 1, or no size in pixels: not for graphics.
  EXPECT_FALSE(picture.resize(80, 24, PixelSize{300, 200}, out));
  EXPECT_FALSE(picture.resize(80, 24, PixelSize{}, out));
}

TEST(GraphicsPicture, SixelEncodesEachPageOnceAndSendsItEachTimeItComes) {
  GraphicsPicture picture(GraphicsKind::Sixel, "48;5;16");
  std::string out;
  ASSERT_TRUE(picture.resize(100, 40, PixelSize{800, 680}, out));
  // Scale 2 in 39 rows (the last is spared): 640 x 480, centred in the
  // whole area at (80, 100).
  ASSERT_EQ(picture.layout(), (GraphicsLayout{2, 10, 5, 0, 15}));
  for (int number = 1; number <= 6; ++number) {
    out.clear();
    picture.render(finishedScene().page(number), kStandardPalette, out);
    const std::size_t image = out.find("\x1bP");
    ASSERT_NE(image, std::string::npos);
    EXPECT_EQ(out.substr(image - 7, 7), "\x1b[6;11H");
    EXPECT_EQ(out.substr(image), sixelImage(finishedScene().page(number), kStandardPalette, SixelFrame{2, 0, 15}));
  }
  out.clear();
  picture.render(finishedScene().page(6), kStandardPalette, out);
  EXPECT_EQ(out, "");  // the page on screen: nothing to send
}

TEST(GraphicsLayout, AClaimedTextAreaIsBelievedOnlyWithCellsOfARealSize) {
  struct Case {
    int columns, rows;
    PixelSize area, believed;
  };
  for (const Case& c : {
           Case{80, 24, {640, 384}, {640, 384}},
           Case{80, 24, {80 * 1024, 24 * 1024}, {80 * 1024, 24 * 1024}},
           Case{80, 24, {80 * 1025, 384}, {}},
           Case{80, 24, {640, 24 * 1025}, {}},
           Case{80, 24, {79, 384}, {}},  // cells less than a pixel wide
           Case{80, 24, {0, 384}, {}},
           Case{0, 24, {640, 384}, {}},
           Case{65535, 65535, {65535, 65535}, {65535, 65535}},
       }) {
    EXPECT_EQ(believableTextArea(c.columns, c.rows, c.area), c.believed)
        << c.columns << "x" << c.rows << " cells in " << c.area.width << "x" << c.area.height;
  }
}

TEST(GraphicsLayout, LargestWholeScaleCentred) {
  struct Case {
    int columns, rows, width, height;
    bool spare;
    GraphicsLayout layout;
  };
  for (const Case& c : {
           Case{80, 24, 640, 384, false, {1, 20, 4, 0, 8}},        // 320 x 240 at (160, 72)
           Case{80, 24, 640, 384, true, {1, 20, 4, 0, 8}},         // clear of the last row anyway
           Case{200, 60, 1600, 960, false, {4, 20, 0, 0, 0}},      // 1280 x 960 fills the height
           Case{200, 60, 1600, 960, true, {3, 40, 7, 0, 8}},       // 960 rows do not fit 59: 960 x 720 at (320, 120)
           Case{40, 15, 320, 240, false, {1, 0, 0, 0, 0}},         // just fits
           Case{40, 15, 320, 240, true, {}},                       // not with a row spared
           Case{500, 200, 5000, 4000, false, {10, 90, 40, 0, 0}},  // no larger than 3200 x 2400
           // Sizes no screen has: believed, every image would be padded by
           // the giant cell's offset, costing minutes and gigabytes a page.
           Case{80, 24, 10'000'000, 10'000'000, false, {}}, Case{80, 24, 2'147'483'647, 2'147'483'647, true, {}},
           Case{80, 24, 640, 2'147'483'647, false, {}}, Case{1, 1, 1025, 16, false, {}},
           Case{400, 3, 400 * 1024, 3 * 1024, false, {10, 198, 0, 448, 336}},  // the largest cells believed
       }) {
    EXPECT_EQ(layoutGraphics(c.columns, c.rows, PixelSize{c.width, c.height}, c.spare), c.layout)
        << c.columns << "x" << c.rows;
  }
}

// Bytes a frame in playback, the six frame pages shown in turn, for each
// way at 80 x 24 and 200 x 60 cells of 8 x 16 pixels; printed for the
// README, and bounded where the way promises a bound.
TEST(GraphicsPicture, PlaybackBytesPerFrame) {
  for (const auto& [columns, rows] : {std::pair{80, 24}, std::pair{200, 60}}) {
    const PixelSize area{8 * columns, 16 * rows};
    std::size_t kitty = 0, sixel = 0, cells = 0, kittyImages = 0;
    GraphicsPicture kittyPicture(GraphicsKind::Kitty, "40"), sixelPicture(GraphicsKind::Sixel, "40");
    CellPicture cellPicture(ColourDepth::TrueColour);
    std::string out;
    kittyPicture.resize(columns, rows, area, out);
    sixelPicture.resize(columns, rows, area, out);
    cellPicture.resize(columns, rows, 8, 16);
    for (int round = 0; round < 2; ++round) {
      for (int number = 1; number <= 6; ++number) {
        const Page& page = finishedScene().page(number);
        out.clear();
        kittyPicture.render(page, kStandardPalette, out);
        (round == 1 ? kitty : kittyImages) += out.size();
        out.clear();
        sixelPicture.render(page, kStandardPalette, out);
        if (round == 1) sixel += out.size();
        out.clear();
        cellPicture.render(page, out);
        if (round == 1) cells += out.size();
      }
    }
    std::printf("%dx%d: kitty %zu, sixel %zu, cells (24-bit) %zu bytes a frame; the six kitty images %zu bytes once\n",
                columns, rows, kitty / 6, sixel / 6, cells / 6, kittyImages);
    EXPECT_LE(kitty / 6, 100u);
    EXPECT_GT(sixel / 6, 0u);
  }
}

}  // namespace
}  // namespace lattice
