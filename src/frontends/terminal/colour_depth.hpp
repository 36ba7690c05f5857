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

// The number of the terminal's basic colour (0 to 15, ANSI order: red,
// green, blue bits) that SGR selects for a palette attribute (the PC's
// order: blue, green, red, then intensity).
int ansiColourOf(int attribute);

// xterm's standard colours 0 to 15, in ANSI order: what a terminal that
// does not say its palette is taken to show.
inline constexpr std::array<Rgb, 16> kXtermPalette = {{{0, 0, 0},
                                                       {205, 0, 0},
                                                       {0, 205, 0},
                                                       {205, 205, 0},
                                                       {0, 0, 238},
                                                       {205, 0, 205},
                                                       {0, 205, 205},
                                                       {229, 229, 229},
                                                       {127, 127, 127},
                                                       {255, 0, 0},
                                                       {0, 255, 0},
                                                       {255, 255, 0},
                                                       {92, 92, 255},
                                                       {255, 0, 255},
                                                       {0, 255, 255},
                                                       {255, 255, 255}}};

// The terminal's colours: in 24-bit colour one per CellColour, with 256 the
// xterm table's numbers, with 16 the palette's attributes, each standing for
// the terminal's basic colour that SGR gives it, which looks as `terminal`
// says (ANSI order). In 16 colours a shade shows as the nearest of the basic
// colours that stand for a colour of the picture: never one that the
// picture does not have, such as the yellow of a terminal's colour 3 for
// the picture's brown, unless the terminal has no nearer one for brown.
struct ColourCodes {
  std::vector<std::uint16_t> shownAs;   // per CellColour, the terminal colour that shows it
  std::vector<std::string> foreground;  // per terminal colour, its SGR parameters ("38;2;85;85;255")
  std::vector<std::string> background;
};

ColourCodes colourCodes(ColourDepth depth, const std::array<Rgb, 16>& terminal = kXtermPalette);

// Nearest in OKLab, a space where equal distances look about equally
// different: the entry of the xterm table's colour cube and grey ramp
// (16 to 255; 0 to 15 differ from terminal to terminal).
int nearest256(Rgb colour);

}  // namespace lattice
