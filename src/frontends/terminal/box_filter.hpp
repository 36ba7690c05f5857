#pragma once
// How much of each colour attribute a half cell of the terminal picture
// covers. Where the picture is smaller than the page, a half cell covers a
// rectangle of the page, edges included to the fraction of a pixel: a box
// filter, so that each pixel counts as much as the area it gives the cell.
// Along an axis where the picture is as large as the page or larger, a half
// cell shows the one pixel it falls on, so an enlarged picture stays crisp.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/display_surface.hpp"

namespace lattice {

// Per attribute, the area it covers in one half cell, in units that make the
// whole half cell BoxFilter::total().
using AttributeAreas = std::array<std::uint32_t, 16>;

class BoxFilter {
 public:
  // The picture in half cells: width columns by height rows.
  void resize(int width, int height);

  AttributeAreas areas(const Page& page, int x, int y) const;
  std::uint32_t total() const { return columns_.total * rows_.total; }

 private:
  struct Tap {
    int pixel;
    std::uint32_t weight;
  };
  // One axis: the taps of part i are taps[starts[i]] to taps[starts[i + 1] - 1].
  struct Axis {
    std::vector<Tap> taps;
    std::vector<std::size_t> starts;
    std::uint32_t total = 1;
  };
  static Axis axis(int parts, int pixels);

  Axis columns_, rows_;
};

}  // namespace lattice
