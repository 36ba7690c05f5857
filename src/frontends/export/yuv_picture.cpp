/*
 * Converts a page of palette attributes to planar video. The constructor works out the luma and
 * chroma of the 16 colours once, so fill needs only table lookups and small sums. It scales two
 * output rows at a time, writes both to the luma plane, then averages each 2 x 2 block into one
 * sample of each chroma plane.
 */
#include "frontends/export/yuv_picture.hpp"

#include <cmath>
#include <vector>

#include "frontends/export/page_scale.hpp"

namespace lattice {

namespace {

// BT.709: the weights of red and blue in luma.
constexpr double kRed = 0.2126;
constexpr double kBlue = 0.0722;
// The limited range: black at 16, white at 235; chroma 128 +- 112.
constexpr double kLumaBlack = 16, kLumaSpan = 219, kChromaZero = 128, kChromaSpan = 224;

int nearest(double value) { return static_cast<int>(std::lround(value)); }

}  // namespace

YuvPicture::YuvPicture(const std::array<Rgb, 16>& palette) {
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const double r = palette[i].red / 255.0, g = palette[i].green / 255.0, b = palette[i].blue / 255.0;
    const double y = kRed * r + (1 - kRed - kBlue) * g + kBlue * b;
    luma_[i] = static_cast<std::uint8_t>(nearest(kLumaBlack + kLumaSpan * y));
    // The divisor brings b - y into -0.5 to 0.5. Pure blue has y = 0.0722, so 0.9278 / 1.8556 =
    // 0.5 and Cb is 128 + 112 = 240.
    blue_[i] = nearest(kChromaZero + kChromaSpan * (b - y) / (2 * (1 - kBlue)));
    red_[i] = nearest(kChromaZero + kChromaSpan * (r - y) / (2 * (1 - kRed)));
  }
}

void YuvPicture::fill(const Page& page, int scale, const YuvPlanes& planes) const {
  const ImageSize size = scaledSize(scale);
  const auto width = static_cast<std::size_t>(size.width);
  std::vector<std::uint8_t> upper(width), lower(width);
  // Relies on an even size: an odd height would send y + 1 past the last row, an odd width x + 1
  // past the row buffers.
  for (int y = 0; y < size.height; y += 2) {
    scaleRow(page, scale, y, upper.data());
    scaleRow(page, scale, y + 1, lower.data());
    std::uint8_t* luma = planes.data[0] + static_cast<std::ptrdiff_t>(y) * planes.stride[0];
    for (std::size_t x = 0; x < width; ++x) {
      luma[x] = luma_[upper[x]];
      luma[x + static_cast<std::size_t>(planes.stride[0])] = luma_[lower[x]];
    }
    std::uint8_t* blue = planes.data[1] + static_cast<std::ptrdiff_t>(y / 2) * planes.stride[1];
    std::uint8_t* red = planes.data[2] + static_cast<std::ptrdiff_t>(y / 2) * planes.stride[2];
    for (std::size_t x = 0; x < width; x += 2) {
      const std::uint8_t block[4] = {upper[x], upper[x + 1], lower[x], lower[x + 1]};
      // Starting at 2 makes the division by 4 round halves up: 128, 128, 128 and 130 give 516 / 4
      // = 129.
      int cb = 2, cr = 2;  // the mean, to the nearest
      for (const std::uint8_t attribute : block) {
        cb += blue_[attribute];
        cr += red_[attribute];
      }
      blue[x / 2] = static_cast<std::uint8_t>(cb / 4);
      red[x / 2] = static_cast<std::uint8_t>(cr / 4);
    }
  }
}

}  // namespace lattice
