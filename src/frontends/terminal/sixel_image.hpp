#pragma once
// A frame as a sixel image: every pixel painted in one of 16 colour
// registers, black included, so that the image covers the one before it
// whole. The image starts `padLeft` and `padTop` black pixels before the
// frame, which centres the frame to the pixel while the image itself can
// only start at a character cell.

#include <array>
#include <string>

#include "platform/display_surface.hpp"

namespace lattice {

struct SixelFrame {
  int scale = 1;
  int padLeft = 0;
  int padTop = 0;
};

std::string sixelImage(const Page& page, const std::array<Rgb, 16>& palette, const SixelFrame& frame);

// A colour channel as sixel states it, in percent: the nearest the format
// comes to 0-255.
int sixelPercent(std::uint8_t channel);

}  // namespace lattice
