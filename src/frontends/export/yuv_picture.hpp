#pragma once
// A page as video sees it: Y'CbCr 4:2:0 in the BT.709 matrix and the limited
// (16 to 235) range, the form every player and phone decodes. Each colour's
// luma is exact; each chroma sample is the mean of its 2 x 2 pixels, which at
// an even scale lie within one column of the page.

#include <array>
#include <cstdint>

#include "platform/display_surface.hpp"

namespace lattice {

struct YuvPlanes {
  std::array<std::uint8_t*, 3> data{};  // Y', Cb, Cr
  std::array<int, 3> stride{};
};

class YuvPicture {
 public:
  explicit YuvPicture(const std::array<Rgb, 16>& palette);

  // Fills the planes of the page scaled by scaledSize(scale), whose width
  // and height are even.
  void fill(const Page& page, int scale, const YuvPlanes& planes) const;

 private:
  std::array<std::uint8_t, 16> luma_{};
  std::array<int, 16> blue_{};  // Cb, Cr
  std::array<int, 16> red_{};
};

}  // namespace lattice
