#include "frontends/export/page_scale.hpp"

namespace lattice {

namespace {
constexpr int kAspectHeight = 240;  // 4:3 of the 320 columns
}

ImageSize scaledSize(int scale) {
  if (scale == 1) return {kScreenWidth, kScreenHeight};
  return {kScreenWidth * scale, kAspectHeight * scale};
}

int sourceRow(int row, int scale) {
  if (scale == 1) return row;
  // The centre of output row y lies at (y + 1/2) * 200 / (240 N) page rows;
  // in whole numbers, (2y + 1) * 200 / (480 N).
  return (2 * row + 1) * kScreenHeight / (2 * kAspectHeight * scale);
}

void scaleRow(const Page& page, int scale, int row, std::uint8_t* out) {
  const std::uint8_t* source = page.data() + static_cast<std::size_t>(sourceRow(row, scale)) * kScreenWidth;
  for (int column = 0; column < kScreenWidth; ++column) {
    for (int copy = 0; copy < scale; ++copy) *out++ = source[column];
  }
}

}  // namespace lattice
