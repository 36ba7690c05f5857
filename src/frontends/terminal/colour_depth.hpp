#pragma once
// How many colours the terminal shows, and the escape codes that select one
// of the palette's colours as a cell's foreground or background.

#include <array>
#include <string>

#include "platform/display_surface.hpp"

namespace lattice {

enum class ColourDepth { TrueColour, Colours256, Colours16 };

// From the environment's COLORTERM and TERM (either may be null): 24-bit
// colour only where COLORTERM says so, 256 colours where TERM names them,
// otherwise the 16 basic colours.
ColourDepth colourDepthFrom(const char* colorterm, const char* term);

// The SGR parameters ("38;2;85;85;255" and the like) for each palette entry.
struct ColourCodes {
  std::array<std::string, 16> foreground;
  std::array<std::string, 16> background;
};

ColourCodes colourCodes(ColourDepth depth, const std::array<Rgb, 16>& palette);

// The entry of the xterm 256-colour table nearest to a colour.
int nearest256(Rgb colour);

}  // namespace lattice
