/*
 * Builds the pictures an export is expected to match and measures how far a decoded picture
 * departs from them. dumpPages runs the program and cuts its dump into pages, and pagePicture
 * turns one page into colours through the palette. showsPage demands exact equality with that
 * picture, while differingShare and nearerShare give fractions for comparisons that allow some
 * deviation.
 */
#include "support/exported_pages.hpp"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "support/command.hpp"

namespace lattice::testing {

// The index is the attribute. Bit values 4, 2 and 1 add 170 to red, green and blue, and 8 adds 85
// to all three; entry 6 is the exception, with green at 85 instead of 170.
const std::array<Colour, 16> kRgbiPalette = {{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

std::vector<std::string> dumpPages(const std::string& keys) {
  ScratchDirectory dir;
  std::vector<std::string> arguments = {"--headless", "--dump-pages", dir.path("pages.bin")};
  if (!keys.empty()) arguments.insert(arguments.end(), {"--keys", keys});
  const CommandResult result = runLattice(arguments);
  const std::string bytes = readFile(dir.path("pages.bin"));
  std::vector<std::string> pages;
  // A failed run, or a dump other than 8 * 64000 = 512000 bytes, gives no pages, so callers must
  // check before indexing.
  if (result.status != 0 || bytes.size() != 8 * 64000) return pages;
  for (std::size_t page = 0; page < 8; ++page) pages.push_back(bytes.substr(page * 64000, 64000));
  return pages;
}

Picture pagePicture(const std::string& page, int scale) {
  // Scale 2 gives 640 x 480; scale 1 keeps the page's own 200 rows.
  const int width = 320 * scale, height = scale == 1 ? 200 : 240 * scale;
  Picture picture{width, height, {}};
  // A page of the wrong size yields a picture with dimensions but no pixels.
  if (page.size() != 64000) return picture;
  // At scale 2, output rows 0 to 5 take page rows 0, 0, 1, 1, 1, 2, since each page row covers 2.4
  // output rows.
  for (int y = 0; y < height; ++y) {
    // Output row y spans page rows y * 200 / height to (y + 1) * 200 / height;
    // its centre falls in this one.
    const int row = static_cast<int>(std::floor((y + 0.5) * 200.0 / height));
    for (int x = 0; x < width; ++x) {
      // Through unsigned char, a byte above 127 stays positive; at() then throws for an attribute
      // above 15.
      const int attribute = static_cast<unsigned char>(page[static_cast<std::size_t>(row * 320 + x / scale)]);
      picture.pixels.push_back(kRgbiPalette.at(static_cast<std::size_t>(attribute)));
    }
  }
  return picture;
}

::testing::AssertionResult showsPage(const Picture& picture, const std::string& page, int scale) {
  const Picture expected = pagePicture(page, scale);
  if (picture.width != expected.width || picture.height != expected.height)
    return ::testing::AssertionFailure() << "picture is " << picture.width << "x" << picture.height << ", expected "
                                         << expected.width << "x" << expected.height;
  // This must come before the loop, because the expected picture has no pixels to read in this
  // case.
  if (page.size() != 64000) return ::testing::AssertionFailure() << "no page to compare with";
  long mismatches = 0;
  std::ostringstream first;
  for (int y = 0; y < expected.height; ++y) {
    for (int x = 0; x < expected.width; ++x) {
      if (picture.at(x, y) == expected.at(x, y)) continue;
      if (mismatches++ == 0) first << "(" << x << ", " << y << ")";
    }
  }
  if (mismatches == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << mismatches << " pixels differ, the first at " << first.str();
}

double differingShare(const Picture& a, const Picture& b, int tolerance) {
  // Pictures that cannot be compared count as wholly different.
  if (a.pixels.size() != b.pixels.size() || a.pixels.empty()) return 1.0;
  std::size_t differing = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    const Colour &p = a.pixels[i], &q = b.pixels[i];
    // The channels are promoted to int, so differences may be negative; one equal to the tolerance
    // still passes.
    differing += std::abs(p.red - q.red) > tolerance || std::abs(p.green - q.green) > tolerance ||
                 std::abs(p.blue - q.blue) > tolerance;
  }
  return static_cast<double>(differing) / static_cast<double>(a.pixels.size());
}

namespace {
// The squared distance orders colours as the distance would, and its maximum, 3 * 255 * 255 =
// 195075, fits an int.
int distance(const Colour& a, const Colour& b) {
  const int red = a.red - b.red, green = a.green - b.green, blue = a.blue - b.blue;
  return red * red + green * green + blue * blue;
}
}  // namespace

double nearerShare(const Picture& picture, const Picture& right, const Picture& wrong) {
  if (picture.pixels.size() != right.pixels.size() || right.pixels.size() != wrong.pixels.size()) return 0.0;
  std::size_t differing = 0, nearer = 0;
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    if (right.pixels[i] == wrong.pixels[i]) continue;
    ++differing;
    // A pixel equally far from both counts as not nearer.
    nearer += distance(picture.pixels[i], right.pixels[i]) < distance(picture.pixels[i], wrong.pixels[i]);
  }
  // With no differing pixel there is nothing to get wrong, so the share is 1 instead of a division
  // by zero.
  return differing == 0 ? 1.0 : static_cast<double>(nearer) / static_cast<double>(differing);
}

}  // namespace lattice::testing
