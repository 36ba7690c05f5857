/*
 * Packs colours into two bits a channel and back, and judges from pixel counts what is lit and in
 * which attribute.
 */
#include "frontends/terminal/cell_colour.hpp"

#include <cmath>

namespace lattice {

namespace {

constexpr std::array<std::uint8_t, 4> kLevels = {0, 85, 170, 255};

// Rounds to the nearest level: 42 gives 0, 43 gives 1, 255 gives 3.
int level(std::uint8_t channel) { return (channel + 42) / 85; }

}  // namespace

double linearFromSrgb(double encoded) {
  return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

Rgb rgbOf(CellColour colour) { return Rgb{kLevels[colour >> 4 & 3], kLevels[colour >> 2 & 3], kLevels[colour & 3]}; }

CellColour cellColourOf(Rgb rgb) {
  return static_cast<CellColour>(level(rgb.red) << 4 | level(rgb.green) << 2 | level(rgb.blue));
}

int mostLitAttribute(const AttributeCounts& counts) {
  int most = 0;
  for (int attribute = 1; attribute < 16; ++attribute) {
    const std::uint32_t count = counts[static_cast<std::size_t>(attribute)];
    // While most is 0, any nonzero count wins, whatever counts[0] holds.
    if (count != 0 && (most == 0 || count >= counts[static_cast<std::size_t>(most)])) most = attribute;
  }
  return most;
}

bool partLit(PartTally tally, PartKind kind) {
  // Without the nonzero test an empty space would pass as 0 >= 0; of 40 pixels, 7 must be lit.
  return kind == PartKind::Dot ? tally.lit != 0 : tally.lit != 0 && 6 * tally.lit >= tally.pixels;
}

}  // namespace lattice
