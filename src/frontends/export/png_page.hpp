#pragma once
// One page as an indexed PNG: the 16-colour palette, 4 bits a pixel, scaled
// to 4:3 like the GIF. At scale 1 the raw page carries a pHYs chunk of 6 by 5
// pixels per unit, so that viewers that honour it show the tall pixels.

#include <array>
#include <cstdio>
#include <string>

#include "platform/display_surface.hpp"

namespace lattice {

// Writes the PNG to `out`; false with `error` set when writing failed.
bool writePagePng(std::FILE* out, const Page& page, int scale, const std::array<Rgb, 16>& palette, std::string& error);

}  // namespace lattice
