#pragma once
// A page as the graphics terminals show it: the 4:3 picture it made on a
// monitor, where each pixel was 1.2 times as tall as it was wide, at a whole
// scale N: 320N x 240N pixels, each page pixel N pixels wide, and each output
// row the page row under its centre, so rows are N or N + 1 tall (from N = 1,
// where every fifth row shows twice).

#include <cstdint>

#include "platform/display_surface.hpp"

namespace lattice {

inline constexpr int kFrameHeightAt1 = 240;  // 4:3 of the 320 columns

inline int frameWidth(int scale) { return kScreenWidth * scale; }
inline int frameHeight(int scale) { return kFrameHeightAt1 * scale; }

// The page row that output row `row` of the frame at `scale` shows.
inline int frameSourceRow(int row, int scale) {
  // The centre of output row y lies at (y + 1/2) * 200 / (240 N) page rows.
  return (2 * row + 1) * kScreenHeight / (2 * kFrameHeightAt1 * scale);
}

// The attribute at output pixel (x, y) of the frame at `scale`.
inline std::uint8_t frameAttribute(const Page& page, int x, int y, int scale) {
  return page[static_cast<std::size_t>(frameSourceRow(y, scale)) * kScreenWidth + static_cast<std::size_t>(x / scale)] &
         15;
}

}  // namespace lattice
