#pragma once
// Nearest-neighbour scaling of a 320 x 200 page to the 4:3 picture it made on
// a monitor, where each pixel was 1.2 times as tall as it was wide. Scale N
// (2 or more) gives 320N x 240N; scale 1 keeps the raw 320 x 200 page, whose
// files say the pixel shape instead where the format can.

#include <cstdint>

#include "platform/display_surface.hpp"

namespace lattice {

struct ImageSize {
  int width = 0;
  int height = 0;
};

ImageSize scaledSize(int scale);

// The page row that output row `row` shows: the one under the centre of the
// output row.
int sourceRow(int row, int scale);

// Fills `out` (scaledSize(scale).width attributes) with output row `row`.
void scaleRow(const Page& page, int scale, int row, std::uint8_t* out);

}  // namespace lattice
