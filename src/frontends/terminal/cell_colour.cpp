#include "frontends/terminal/cell_colour.hpp"

#include <algorithm>
#include <cmath>

namespace lattice {

namespace {

constexpr std::array<std::uint8_t, 4> kLevels = {0, 85, 170, 255};

}  // namespace

double linearFromSrgb(double encoded) {
  return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

Rgb rgbOf(CellColour colour) { return Rgb{kLevels[colour >> 4 & 3], kLevels[colour >> 2 & 3], kLevels[colour & 3]}; }

CellShader::CellShader(const std::array<Rgb, 16>& palette) {
  for (std::size_t a = 0; a < 16; ++a) {
    const Rgb c = palette[a];
    linear_[a] = {linearFromSrgb(c.red / 255.0), linearFromSrgb(c.green / 255.0), linearFromSrgb(c.blue / 255.0)};
  }
  // A channel rounds to the nearest level in sRGB: level k + 1 from halfway.
  for (std::size_t k = 0; k < levelStarts_.size(); ++k)
    levelStarts_[k] = linearFromSrgb((kLevels[k] + kLevels[k + 1]) / 2.0 / 255.0);
  for (std::size_t a = 0; a < 16; ++a) solid_[a] = rounded(linear_[a]);
}

CellColour CellShader::shade(const AttributeAreas& areas, std::uint32_t total) const {
  std::array<double, 3> average{};
  for (std::size_t a = 0; a < 16; ++a) {
    if (areas[a] == 0) continue;
    if (areas[a] == total) return solid_[a];  // most cells, black ones above all
    const double share = static_cast<double>(areas[a]) / total;
    for (std::size_t c = 0; c < 3; ++c) average[c] += share * linear_[a][c];
  }
  return rounded(average);
}

CellColour CellShader::rounded(const std::array<double, 3>& linear) const {
  // No tone curve: the rounding is one. A lone point in a half cell of some
  // twenty pixels gives its channels a twentieth of their light, 63 of 255 in
  // sRGB, which rounds up to 85, a third of the way to full: dim beside a
  // node, but plainly there. Less than about half a point's light (42.5)
  // rounds to black, so a point shows in the cell that holds most of it
  // rather than as a glimmer in each neighbour it touches. Black stays black
  // and a brighter cell is never shown darker.
  CellColour colour = 0;
  for (std::size_t c = 0; c < 3; ++c) {
    const auto level = std::upper_bound(levelStarts_.begin(), levelStarts_.end(), linear[c]) - levelStarts_.begin();
    colour = static_cast<CellColour>(colour << 2 | level);
  }
  return colour;
}

}  // namespace lattice
