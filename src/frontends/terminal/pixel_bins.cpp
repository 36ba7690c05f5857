#include "frontends/terminal/pixel_bins.hpp"

namespace lattice {

PixelBins::Axis PixelBins::axis(int parts, int pixels) {
  Axis axis;
  axis.shrunk = parts < pixels;
  // Shrunk, pixel p belongs to the part its centre, (p + 1/2) * parts /
  // pixels, falls in: part i begins at the first pixel whose centre is in it.
  // Enlarged, part i shows the pixel under its left or upper edge.
  // No parts at all (a terminal with no room): nothing to count.
  for (int i = 0; parts > 0 && i <= parts; ++i) {
    const long begin = static_cast<long>(i) * pixels;
    axis.first.push_back(axis.shrunk ? static_cast<int>((2 * begin + parts - 1) / (2L * parts))
                                     : static_cast<int>(begin / parts));
  }
  return axis;
}

void PixelBins::resize(int width, int height) {
  columns_ = axis(width, kScreenWidth);
  rows_ = axis(height, kScreenHeight);
}

}  // namespace lattice
