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

void PixelBins::count(const Page& page, int x, int y, AttributeCounts& counts) const {
  const auto xs = static_cast<std::size_t>(x), ys = static_cast<std::size_t>(y);
  const int columnEnd = columns_.end(xs), rowEnd = rows_.end(ys);
  for (int row = rows_.first[ys]; row < rowEnd; ++row) {
    const std::uint8_t* line = page.data() + static_cast<std::size_t>(row) * kScreenWidth;
    for (int column = columns_.first[xs]; column < columnEnd; ++column) ++counts[line[column] & 15];
  }
}

}  // namespace lattice
