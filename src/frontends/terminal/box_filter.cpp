/*
 * Turns the picture's size into lists of page pixels and weights, one list per axis, then sums the
 * weights by colour for a half cell. resize() must run before areas(), which reads both lists. The
 * axes can be kept apart because a pixel's share of a rectangle is its share across times its
 * share down.
 */
#include "frontends/terminal/box_filter.hpp"

#include <algorithm>

namespace lattice {

BoxFilter::Axis BoxFilter::axis(int parts, int pixels) {
  Axis axis;
  axis.starts.push_back(0);
  const bool shrunk = parts < pixels;
  // Measured in 1/parts of a pixel, part i spans [i * pixels, (i + 1) * pixels)
  // and pixel p spans [p * parts, (p + 1) * parts).
  if (shrunk) axis.total = static_cast<std::uint32_t>(pixels);
  for (int i = 0; i < parts; ++i) {
    const long begin = static_cast<long>(i) * pixels, end = begin + pixels;
    if (!shrunk) {
      axis.taps.push_back(Tap{static_cast<int>(begin / parts), 1});
    } else {
      for (long p = begin / parts; p * parts < end; ++p) {
        // With 3 parts over 5 pixels, part 0 takes 3 from pixel 0 and 2 from pixel 1: 5 in all,
        // the total.
        const long overlap = std::min(end, (p + 1) * parts) - std::max(begin, p * parts);
        axis.taps.push_back(Tap{static_cast<int>(p), static_cast<std::uint32_t>(overlap)});
      }
    }
    // One entry more than parts, so that areas() can read the end of the last part.
    axis.starts.push_back(axis.taps.size());
  }
  return axis;
}

void BoxFilter::resize(int width, int height) {
  columns_ = axis(width, kScreenWidth);
  rows_ = axis(height, kScreenHeight);
}

AttributeAreas BoxFilter::areas(const Page& page, int x, int y) const {
  AttributeAreas areas{};
  const auto xs = static_cast<std::size_t>(x), ys = static_cast<std::size_t>(y);
  const Tap* const columnsBegin = columns_.taps.data() + columns_.starts[xs];
  const Tap* const columnsEnd = columns_.taps.data() + columns_.starts[xs + 1];
  for (std::size_t r = rows_.starts[ys]; r < rows_.starts[ys + 1]; ++r) {
    const Tap row = rows_.taps[r];
    const std::uint8_t* line = page.data() + static_cast<std::size_t>(row.pixel) * kScreenWidth;
    for (const Tap* column = columnsBegin; column != columnsEnd; ++column)
      areas[line[column->pixel] & 15] += row.weight * column->weight;
  }
  return areas;
}

}  // namespace lattice
