#pragma once
// The colour a half cell of the terminal picture shows: the average of the
// pixels it covers, taken in linear light, and rounded to four levels a
// channel.

#include <array>
#include <cstdint>

#include "frontends/terminal/box_filter.hpp"
#include "platform/display_surface.hpp"

namespace lattice {

// An sRGB colour of four levels a channel, 0, 85, 170 and 255, packed as
// red << 4 | green << 2 | blue: 64 colours, among them every colour of the
// 16-colour palette, exactly. So few shades keep the cells that change from
// frame to frame, and the bytes sent, few.
using CellColour = std::uint8_t;
inline constexpr int kCellColours = 64;

Rgb rgbOf(CellColour colour);

// An sRGB channel, 0 to 1, in linear light.
double linearFromSrgb(double encoded);

class CellShader {
 public:
  explicit CellShader(const std::array<Rgb, 16>& palette);

  CellColour shade(const AttributeAreas& areas, std::uint32_t total) const;

 private:
  // The nearest levels to a colour in linear light.
  CellColour rounded(const std::array<double, 3>& linear) const;

  std::array<std::array<double, 3>, 16> linear_{};  // the palette in linear light
  std::array<double, 3> levelStarts_{};             // where levels 1 to 3 begin, in linear light
  std::array<CellColour, 16> solid_{};              // a half cell all of one attribute
};

}  // namespace lattice
