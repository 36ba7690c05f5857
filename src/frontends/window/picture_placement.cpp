/*
 * Fits a centred 4:3 picture area into an output size: at the largest whole multiple of 1600 x
 * 1200 that fits, otherwise as large as the output allows, with enlargement factors for the
 * filtered scale.
 */
#include "frontends/window/picture_placement.hpp"

#include <algorithm>

#include "platform/display_surface.hpp"

namespace lattice {

namespace {

constexpr int kExactWidth = 5 * kScreenWidth;    // 1600
constexpr int kExactHeight = 6 * kScreenHeight;  // 1200

int ceilDiv(int a, int b) { return (a + b - 1) / b; }

}  // namespace

PicturePlacement placePicture(int outputWidth, int outputHeight) {
  PicturePlacement layout;
  if (outputWidth <= 0 || outputHeight <= 0) return layout;

  const int multiple = std::min(outputWidth / kExactWidth, outputHeight / kExactHeight);
  int width = 0;
  int height = 0;
  if (multiple >= 1) {
    layout.exact = true;
    width = multiple * kExactWidth;
    height = multiple * kExactHeight;
  } else if (outputWidth * 3 >= outputHeight * 4) {
    height = outputHeight;
    width = outputHeight * 4 / 3;
  } else {
    width = outputWidth;
    height = outputWidth * 3 / 4;
  }
  layout.place = {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
  if (!layout.exact) {
    // Rounded up so the enlargement never falls short of the place: 1920 x 1080 gives a place of
    // 1440 x 1080, and 4.5 and 5.4 become 5 and 6.
    layout.enlargeX = std::max(1, ceilDiv(width, kScreenWidth));
    layout.enlargeY = std::max(1, ceilDiv(height, kScreenHeight));
  }
  return layout;
}

}  // namespace lattice
