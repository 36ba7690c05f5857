#pragma once
// The colours of the terminal picture's cells, and what a cell shows: a
// braille pattern of 2 x 4 dots in one colour on black or, without braille,
// one colour. Either way the colour is one of the page's own: the colour of
// most of the cell's lit pixels, never a mixture, which would be darker
// than either of the colours it mixes and look like neither.

#include <array>
#include <cstdint>

#include "frontends/terminal/pixel_bins.hpp"
#include "platform/display_surface.hpp"

namespace lattice {

// An sRGB colour of four levels a channel, 0, 85, 170 and 255, packed as
// red << 4 | green << 2 | blue: 64 colours, among them every colour of the
// 16-colour palette, exactly.
using CellColour = std::uint8_t;
inline constexpr int kCellColours = 64;

Rgb rgbOf(CellColour colour);
// The nearest of the 64 (exactly a palette colour, for the palette's).
CellColour cellColourOf(Rgb rgb);

// An sRGB channel, 0 to 1, in linear light.
double linearFromSrgb(double encoded);

// The attribute of most of the lit pixels counted (the higher one on a tie,
// so that only the counts decide), or 0 (black) where none is lit.
int mostLitAttribute(const AttributeCounts& counts);

// Whether a part is lit. A braille dot is lit by any lit pixel in it: a dot
// is a small mark within its place, so that a point shows as one dot on
// black, and a cell with every dot lit is still mostly black. A coloured
// space fills its place: lit only where at least a sixth of its pixels
// are, the nodes and rays, so that the picture stays as black as the page;
// a single point in some forty pixels would otherwise light all of them.
enum class PartKind { Dot, Space };
bool partLit(PartTally tally, PartKind kind);

}  // namespace lattice
