#pragma once
// What an export must show, taken from outside the exporter: the pages of a
// headless run with the same keys (--dump-pages), the standard palette as
// the display documents it, and the 4:3 nearest-neighbour picture of a page.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/image_files.hpp"

namespace lattice::testing {

// The 200-line 16-colour palette: attribute 0 to 15 in RGB. Written out
// here again, not taken from the program, so that a wrong colour in the
// program's palette fails the export tests.
extern const std::array<Colour, 16> kRgbiPalette;

// The eight pages when the drawing ends, from `lattice --headless
// [--keys KEYS] --dump-pages`; each 64,000 attributes, row 0 first.
std::vector<std::string> dumpPages(const std::string& keys);

// `page` scaled: at scale 1 exactly 320 x 200, at scale N 320N x 240N with
// each output pixel the page pixel under its centre, in the standard colours.
Picture pagePicture(const std::string& page, int scale);

// The picture shows `page` scaled, pixel for pixel.
::testing::AssertionResult showsPage(const Picture& picture, const std::string& page, int scale);

// The share of the pixels of two pictures of one size in which some channel
// differs by more than `tolerance`.
double differingShare(const Picture& a, const Picture& b, int tolerance);

// Of the pixels in which pictures `right` and `wrong` differ, the share in
// which `picture` is nearer to `right` (in RGB distance) than to `wrong`.
double nearerShare(const Picture& picture, const Picture& right, const Picture& wrong);

}  // namespace lattice::testing
