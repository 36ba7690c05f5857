#pragma once
// Which pixels of the page each part of the terminal picture (a dot of a
// braille cell, or a whole cell) counts. Where the picture has fewer parts
// than the page has pixels, every pixel counts once, in the part its centre
// falls in: a lone point lights one part and no more, so sparse points stay
// sparse points. Along an axis where the picture is as large as the page or
// larger, a part shows the one pixel it falls on, so an enlarged picture
// stays crisp.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/display_surface.hpp"

namespace lattice {

// Per attribute, how many lit pixels have it (black's count stays 0).
using AttributeCounts = std::array<std::uint32_t, 16>;

// How many pixels a part has, and how many of them are lit (not black).
struct PartTally {
  std::uint32_t pixels = 0;
  std::uint32_t lit = 0;
};

class PixelBins {
 public:
  // The picture in parts: width columns by height rows.
  void resize(int width, int height);

  // Adds the lit pixels of part (x, y) to `counts`.
  PartTally count(const Page& page, int x, int y, AttributeCounts& counts) const;

 private:
  // One axis: part i counts pixels first[i] to first[i + 1] - 1 (shrunk),
  // or the one pixel first[i] (enlarged).
  struct Axis {
    std::vector<int> first;
    bool shrunk = false;
    int end(std::size_t part) const { return shrunk ? first[part + 1] : first[part] + 1; }
  };
  static Axis axis(int parts, int pixels);

  Axis columns_, rows_;
};

// Inline: a frame of the drawing counts every part of the picture afresh,
// up to 320 x 240 of them.
inline PartTally PixelBins::count(const Page& page, int x, int y, AttributeCounts& counts) const {
  const auto xs = static_cast<std::size_t>(x), ys = static_cast<std::size_t>(y);
  const int columnBegin = columns_.first[xs], columnEnd = columns_.end(xs);
  const int rowBegin = rows_.first[ys], rowEnd = rows_.end(ys);
  PartTally tally{static_cast<std::uint32_t>((columnEnd - columnBegin) * (rowEnd - rowBegin)), 0};
  for (int row = rowBegin; row < rowEnd; ++row) {
    const std::uint8_t* line = page.data() + static_cast<std::size_t>(row) * kScreenWidth;
    for (int column = columnBegin; column < columnEnd; ++column) {
      if (const int attribute = line[column] & 15; attribute != 0) {
        ++counts[static_cast<std::size_t>(attribute)];
        ++tally.lit;
      }
    }
  }
  return tally;
}

}  // namespace lattice
