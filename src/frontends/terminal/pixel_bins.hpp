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

// Per attribute, how many of a part's pixels have it.
using AttributeCounts = std::array<std::uint32_t, 16>;

class PixelBins {
 public:
  // The picture in parts: width columns by height rows.
  void resize(int width, int height);

  // Adds the pixels of part (x, y) to `counts`.
  void count(const Page& page, int x, int y, AttributeCounts& counts) const;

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

}  // namespace lattice
