#pragma once
// The scene drawn the plainest way, as the yardstick of the real one's
// speed: the test suite's reference rendition (long double expressions, the
// C library's functions) plotting into eight pages, with a full page copy
// onto the visual page at every step commit.

#include <array>

#include "platform/display_surface.hpp"

namespace lattice::bench {

using PlainPages = std::array<Page, kPageCount>;

// Draws the whole scene into `pages`, which must start black.
void drawPlainRendition(PlainPages& pages);

}  // namespace lattice::bench
