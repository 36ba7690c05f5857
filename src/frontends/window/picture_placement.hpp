#pragma once
// Where the 320 x 200 picture goes in the window, and how it is scaled.
// The picture filled a 4:3 monitor, so a pixel is 1.2 times as tall as it
// is wide: 5 x 6 output pixels per picture pixel where they fit. Elsewhere
// the picture is first enlarged by whole factors, pixel for pixel, to at
// least the size of its place, and that is scaled linearly into the 4:3
// place ("sharp bilinear"): every row and column stays crisp with at most
// one blended pixel at its edges, where a plain nearest-neighbour scale
// would make rows of uneven height.

namespace lattice {

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct PicturePlacement {
  PixelRect place;        // the 4:3 area, centred; the rest is black
  bool exact = false;     // whole multiples of 5 x 6 per pixel, no filtering
  int enlargeX = 1;       // whole factors of the pixel-for-pixel enlargement
  int enlargeY = 1;       //   that precedes the linear scale (when not exact)
};

// The layout for a renderer output of the given size in pixels (which on a
// high-DPI screen is larger than the window's size in points).
PicturePlacement placePicture(int outputWidth, int outputHeight);

}  // namespace lattice
