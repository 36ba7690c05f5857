#pragma once
// Where the 320 x 200 picture goes in the window, and how it is scaled.
// The picture filled a 4:3 monitor, so a pixel is 1.2 times as tall as it
// is wide.
//
// - Sharp (the default): the largest 4:3 place, centred in black bars. Where
//   5 x 6 output pixels per picture pixel fit (or a whole multiple), every
//   pixel is exactly that. Elsewhere the picture is first enlarged by whole
//   factors, pixel for pixel, to at least the size of its place, and that is
//   scaled linearly into the place ("sharp bilinear"): every row and column
//   stays crisp with at most one blended pixel at its edges, where a plain
//   nearest-neighbour scale would make rows of uneven height.
// - Integer: every picture row exactly m output rows, m as large as fits
//   with the 4:3 width beside it (m x 800 / 3 columns, rounded down), in
//   larger bars: no blended rows. That width is a whole number of columns
//   per pixel only where m is a multiple of 6 (5 x 6 pixels, 10 x 12);
//   elsewhere the columns are scaled as sharp scales them (960 x 720 gives
//   800 x 600: 2.5 columns by 3 rows). A window too small for one row per
//   pixel (under 200 rows or 266 columns) falls back to sharp.
// - Stretch: the whole output, the 4:3 shape given up, scaled as sharp is.
//
// A picture larger than kLargestPlace shows nothing more of a 320 x 200
// page and would only cost memory and time: it stays at that size, centred.

#include <vector>

#include "frontends/common/picture/scaling.hpp"

namespace lattice {

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct PicturePlacement {
  PixelRect place;     // the picture's area, centred; the rest is black
  bool exact = false;  // whole output pixels per picture pixel, no filtering
  int enlargeX = 1;    // whole factors of the pixel-for-pixel enlargement
  int enlargeY = 1;    //   that precedes the linear scale (when not exact)
  friend bool operator==(const PicturePlacement&, const PicturePlacement&) = default;
};

// 10 x 12 output pixels per picture pixel: beyond a 5K screen's height.
inline constexpr int kLargestPlaceWidth = 3200;
inline constexpr int kLargestPlaceHeight = 2400;

// The black bars around a place in an output of the given size: up to four
// rectangles, none empty.
std::vector<PixelRect> barsAround(const PixelRect& place, int outputWidth, int outputHeight);

// The layout for a renderer output of the given size in pixels (which on a
// high-DPI screen is larger than the window's size in points).
PicturePlacement placePicture(int outputWidth, int outputHeight, Scaling scaling = Scaling::Sharp);

}  // namespace lattice
