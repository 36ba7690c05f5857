/*
 * Works out which terminal colour shows each of the picture's shades, and spells the SGR
 * parameters for each terminal colour. colourCodes() takes 24-bit shades as they are and otherwise
 * compares colours in OKLab: with the xterm table for 256 colours, or with a reduced set of the
 * terminal's own 16. One numbering joins the results: a value in shownAs is an index into
 * foreground and background.
 */
#include "frontends/terminal/colour_depth.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

namespace lattice {

namespace {

// Null counts as not containing the part, so callers can pass an unset environment variable
// straight in.
bool contains(const char* text, std::string_view part) {
  return text != nullptr && std::string_view(text).find(part) != std::string_view::npos;
}

// The levels of the xterm colour cube, 16 + 36 r + 6 g + b, and its grey
// ramp, 232 + g at 8 + 10 g.
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

Rgb xtermColour(int index) {
  if (index >= 232) {
    const auto level = static_cast<std::uint8_t>(8 + 10 * (index - 232));
    return Rgb{level, level, level};
  }
  // Index 208 gives cube 192: red is level 5 (255), green 32 % 6 = level 2 (135), blue level 0.
  // The index must be 16 or more, or the remainders can go negative and read outside kCubeLevels.
  const int cube = index - 16;
  return Rgb{static_cast<std::uint8_t>(kCubeLevels[static_cast<std::size_t>(cube / 36)]),
             static_cast<std::uint8_t>(kCubeLevels[static_cast<std::size_t>(cube / 6 % 6)]),
             static_cast<std::uint8_t>(kCubeLevels[static_cast<std::size_t>(cube % 6)])};
}

struct OkLab {
  double l, a, b;
};

OkLab okLab(Rgb colour) {
  // The matrix below expects linear light, so the sRGB channels are decoded first.
  const double r = linearFromSrgb(colour.red / 255.0), g = linearFromSrgb(colour.green / 255.0),
               b = linearFromSrgb(colour.blue / 255.0);
  const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  return OkLab{0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
               1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
               0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

double distance(const OkLab& x, const OkLab& y) {
  // The square root is left out: nearest() only compares distances, and squares keep the same
  // order.
  const double dl = x.l - y.l, da = x.a - y.a, db = x.b - y.b;
  return dl * dl + da * da + db * db;
}

// The index of the candidate nearest to `colour`.
int nearest(Rgb colour, const std::vector<OkLab>& candidates) {
  const OkLab target = okLab(colour);
  int best = 0;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    // Strictly less, so the first of equally near candidates wins. An empty list would give 0.
    if (const double d = distance(target, candidates[i]); d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

// The attributes whose terminal colours show a 16-colour shade: for each
// colour of the picture, the attribute whose terminal colour is nearest it.
std::vector<int> attributesShowingThePicture(const std::vector<OkLab>& terminal) {
  std::vector<int> attributes;
  for (const Rgb colour : kStandardPalette) {
    const int attribute = nearest(colour, terminal);
    // Two picture colours can have the same nearest attribute, which is then listed once.
    if (std::find(attributes.begin(), attributes.end(), attribute) == attributes.end()) attributes.push_back(attribute);
  }
  return attributes;
}

}  // namespace

// Attribute 6 (bits 4 and 2) gives 1 | 2 = 3; attribute 9 (bits 8 and 1) gives 4 | 8 = 12.
int ansiColourOf(int attribute) {
  // The PC orders its bits blue, green, red, the terminal red, green, blue;
  // intensity picks the bright set.
  return ((attribute & 4) ? 1 : 0) | ((attribute & 2) ? 2 : 0) | ((attribute & 1) ? 4 : 0) | (attribute & 8);
}

ColourDepth colourDepthFrom(const char* colorterm, const char* term) {
  // COLORTERM is asked first, so it wins over a TERM that names only 256 colours.
  if (contains(colorterm, "truecolor") || contains(colorterm, "24bit")) return ColourDepth::TrueColour;
  if (contains(term, "256color")) return ColourDepth::Colours256;
  return ColourDepth::Colours16;
}

int nearest256(Rgb colour) {
  // Converted once, at the first call. Entry 0 is xterm colour 16, hence the 16 added to the
  // result.
  static const std::vector<OkLab> table = [] {
    std::vector<OkLab> colours;
    for (int index = 16; index < 256; ++index) colours.push_back(okLab(xtermColour(index)));
    return colours;
  }();
  return 16 + nearest(colour, table);
}

ColourCodes colourCodes(ColourDepth depth, const std::array<Rgb, 16>& terminal) {
  // Per attribute, the colour the terminal shows for it.
  std::vector<OkLab> shownColours;
  for (int attribute = 0; attribute < 16; ++attribute)
    shownColours.push_back(okLab(terminal[static_cast<std::size_t>(ansiColourOf(attribute))]));
  const std::vector<int> usable = attributesShowingThePicture(shownColours);
  std::vector<OkLab> usableColours;
  // Kept parallel to usable, so that a position nearest() finds here leads back to its attribute.
  for (const int attribute : usable) usableColours.push_back(shownColours[static_cast<std::size_t>(attribute)]);

  ColourCodes codes;
  codes.shownAs.resize(kCellColours);
  const int terminalColours = depth == ColourDepth::TrueColour   ? kCellColours
                              : depth == ColourDepth::Colours256 ? 256
                                                                 : 16;
  codes.foreground.resize(static_cast<std::size_t>(terminalColours));
  codes.background.resize(static_cast<std::size_t>(terminalColours));
  for (int colour = 0; colour < kCellColours; ++colour) {
    const Rgb rgb = rgbOf(static_cast<CellColour>(colour));
    const int shown = depth == ColourDepth::TrueColour ? colour
                      : depth == ColourDepth::Colours256
                          ? nearest256(rgb)
                          : usable[static_cast<std::size_t>(nearest(rgb, usableColours))];
    codes.shownAs[static_cast<std::size_t>(colour)] = static_cast<std::uint16_t>(shown);
  }
  for (int shown = 0; shown < terminalColours; ++shown) {
    std::string& fg = codes.foreground[static_cast<std::size_t>(shown)];
    std::string& bg = codes.background[static_cast<std::size_t>(shown)];
    switch (depth) {
      case ColourDepth::TrueColour: {
        const Rgb c = rgbOf(static_cast<CellColour>(shown));
        const std::string rgb = std::to_string(c.red) + ";" + std::to_string(c.green) + ";" + std::to_string(c.blue);
        fg = "38;2;" + rgb;
        bg = "48;2;" + rgb;
        break;
      }
      case ColourDepth::Colours256:
        fg = "38;5;" + std::to_string(shown);
        bg = "48;5;" + std::to_string(shown);
        break;
      case ColourDepth::Colours16: {
        const int ansi = ansiColourOf(shown);
        // Attribute 9 is ANSI 12, so 90 + 4 = 94 in front and 104 behind; attribute 6 is ANSI 3,
        // so 33 and 43.
        fg = std::to_string((ansi & 8 ? 90 : 30) + (ansi & 7));
        bg = std::to_string((ansi & 8 ? 100 : 40) + (ansi & 7));
        break;
      }
    }
  }
  return codes;
}

}  // namespace lattice
