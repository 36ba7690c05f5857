#pragma once
// How many colours the terminal shows, which of its colours shows each
// colour of the picture, and the escape codes that select them.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "frontends/terminal/cell_colour.hpp"
#include "platform/display_surface.hpp"

namespace lattice {

enum class ColourDepth { TrueColour, Colours256, Colours16 };

// From the environment's COLORTERM and TERM (either may be null): 24-bit
// colour only where COLORTERM says so, 256 colours where TERM names them,
// otherwise the 16 basic colours.
ColourDepth colourDepthFrom(const char* colorterm, const char* term);

// The terminal's colours: in 24-bit colour one per CellColour, with 256 the
// xterm table's numbers, with 16 the palette's attributes (the basic colours
// are taken to look like them).
struct ColourCodes {
  std::vector<std::uint16_t> shownAs;   // per CellColour, the terminal colour that shows it
  std::vector<std::string> foreground;  // per terminal colour, its SGR parameters ("38;2;85;85;255")
  std::vector<std::string> background;
};

ColourCodes colourCodes(ColourDepth depth, const std::array<Rgb, 16>& palette);

// Nearest in OKLab, a space where equal distances look about equally
// different: the entry of the xterm table's colour cube and grey ramp
// (16 to 255; 0 to 15 differ from terminal to terminal), and the attribute
// of the palette.
int nearest256(Rgb colour);
int nearestAttribute(Rgb colour, const std::array<Rgb, 16>& palette);

}  // namespace lattice
