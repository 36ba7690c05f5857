/*
 * Computes where the picture sits in an output and how far it is enlarged before linear scaling.
 * Integer falls back to sharp when not even one row per pixel fits, and every mode builds its
 * result through centred.
 */
#include "frontends/common/picture/picture_placement.hpp"

#include <algorithm>

#include "platform/display_surface.hpp"

namespace lattice {

namespace {

constexpr int kExactWidth = 5 * kScreenWidth;    // 1600
constexpr int kExactHeight = 6 * kScreenHeight;  // 1200

// Rounds up for a of zero or more: 960 over 320 gives 3, 720 over 200 gives 4.
int ceilDiv(int a, int b) { return (a + b - 1) / b; }

// The width of a 4:3 picture of this height, rounded down.
int fourThirdsOf(int height) { return height * 4 / 3; }

PicturePlacement centred(int outputWidth, int outputHeight, int width, int height, bool exact) {
  PicturePlacement layout;
  // An odd pixel left over falls to the right or bottom: 800 in 1001 columns starts at 100 and
  // leaves 101.
  layout.place = {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
  layout.exact = exact;
  if (!exact) {
    // Rounded up so the enlargement is never smaller than the place, and the linear step has only
    // to shrink it or keep its size.
    layout.enlargeX = std::max(1, ceilDiv(width, kScreenWidth));
    layout.enlargeY = std::max(1, ceilDiv(height, kScreenHeight));
  }
  return layout;
}

PicturePlacement sharp(int outputWidth, int outputHeight) {
  const int roomWidth = std::min(outputWidth, kLargestPlaceWidth);
  const int roomHeight = std::min(outputHeight, kLargestPlaceHeight);
  const int multiple = std::min(roomWidth / kExactWidth, roomHeight / kExactHeight);
  if (multiple >= 1) return centred(outputWidth, outputHeight, multiple * kExactWidth, multiple * kExactHeight, true);
  // Cross-multiplied to compare shapes without rounding: 1000 x 600 gives 3000 against 2400, so
  // height limits it to 800 x 600; 600 x 600 gets 600 x 450.
  if (roomWidth * 3 >= roomHeight * 4)
    return centred(outputWidth, outputHeight, fourThirdsOf(roomHeight), roomHeight, false);
  return centred(outputWidth, outputHeight, roomWidth, roomWidth * 3 / 4, false);
}

}  // namespace

std::vector<PixelRect> barsAround(const PixelRect& p, int outputWidth, int outputHeight) {
  if (p.empty()) return {{0, 0, outputWidth, outputHeight}};
  // Side bars take the full height, the other two only the place's width, so none overlap.
  const PixelRect all[] = {{0, 0, p.x, outputHeight},
                           {p.x + p.width, 0, outputWidth - p.x - p.width, outputHeight},
                           {p.x, 0, p.width, p.y},
                           {p.x, p.y + p.height, p.width, outputHeight - p.y - p.height}};
  std::vector<PixelRect> bars;
  for (const PixelRect& bar : all)
    if (!bar.empty()) bars.push_back(bar);
  return bars;
}

PicturePlacement placePicture(int outputWidth, int outputHeight, Scaling scaling) {
  if (outputWidth <= 0 || outputHeight <= 0) return {};
  switch (scaling) {
    case Scaling::Sharp:
      break;
    case Scaling::Integer: {
      // Whole rows per pixel, as many as fit with the 4:3 width beside them.
      const int roomWidth = std::min(outputWidth, kLargestPlaceWidth);
      // For 1000 x 1000 this starts at 5 rows, 1333 wide, and drops to 3, 800 wide.
      int rows = std::min(outputHeight, kLargestPlaceHeight) / kScreenHeight;
      while (rows >= 1 && fourThirdsOf(rows * kScreenHeight) > roomWidth) --rows;
      if (rows < 1) break;
      const int height = rows * kScreenHeight;
      const int width = fourThirdsOf(height);
      return centred(outputWidth, outputHeight, width, height, width % kScreenWidth == 0);
    }
    case Scaling::Stretch:
      return centred(outputWidth, outputHeight, std::min(outputWidth, kLargestPlaceWidth),
                     std::min(outputHeight, kLargestPlaceHeight), false);
  }
  return sharp(outputWidth, outputHeight);
}

}  // namespace lattice
