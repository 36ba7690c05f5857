#include "frontends/terminal/colour_depth.hpp"

#include <cstdlib>
#include <string_view>

namespace lattice {

namespace {

bool contains(const char* text, std::string_view part) {
  return text != nullptr && std::string_view(text).find(part) != std::string_view::npos;
}

// The levels of the xterm colour cube, 16 + 36 r + 6 g + b.
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

int distance(Rgb colour, int red, int green, int blue) {
  const int dr = colour.red - red, dg = colour.green - green, db = colour.blue - blue;
  return dr * dr + dg * dg + db * db;
}

int nearestLevel(int value) {
  int best = 0;
  for (int i = 1; i < 6; ++i) {
    if (std::abs(kCubeLevels[static_cast<std::size_t>(i)] - value) <
        std::abs(kCubeLevels[static_cast<std::size_t>(best)] - value))
      best = i;
  }
  return best;
}

// The basic colour of an RGBI attribute: the PC orders its bits blue, green,
// red, the terminal red, green, blue; intensity picks the bright set.
int basicColour(int attribute) {
  return ((attribute & 4) ? 1 : 0) | ((attribute & 2) ? 2 : 0) | ((attribute & 1) ? 4 : 0);
}

}  // namespace

ColourDepth colourDepthFrom(const char* colorterm, const char* term) {
  if (contains(colorterm, "truecolor") || contains(colorterm, "24bit")) return ColourDepth::TrueColour;
  if (contains(term, "256color")) return ColourDepth::Colours256;
  return ColourDepth::Colours16;
}

int nearest256(Rgb colour) {
  const int r = nearestLevel(colour.red), g = nearestLevel(colour.green), b = nearestLevel(colour.blue);
  int best = 16 + 36 * r + 6 * g + b;
  int bestDistance = distance(colour, kCubeLevels[static_cast<std::size_t>(r)],
                              kCubeLevels[static_cast<std::size_t>(g)], kCubeLevels[static_cast<std::size_t>(b)]);
  for (int grey = 0; grey < 24; ++grey) {
    const int level = 8 + 10 * grey;
    const int d = distance(colour, level, level, level);
    if (d < bestDistance) {
      bestDistance = d;
      best = 232 + grey;
    }
  }
  return best;
}

ColourCodes colourCodes(ColourDepth depth, const std::array<Rgb, 16>& palette) {
  ColourCodes codes;
  for (int attribute = 0; attribute < 16; ++attribute) {
    const Rgb colour = palette[static_cast<std::size_t>(attribute)];
    std::string& fg = codes.foreground[static_cast<std::size_t>(attribute)];
    std::string& bg = codes.background[static_cast<std::size_t>(attribute)];
    switch (depth) {
      case ColourDepth::TrueColour: {
        const std::string rgb = std::to_string(colour.red) + ";" + std::to_string(colour.green) + ";" +
                                std::to_string(colour.blue);
        fg = "38;2;" + rgb;
        bg = "48;2;" + rgb;
        break;
      }
      case ColourDepth::Colours256: {
        const std::string index = std::to_string(nearest256(colour));
        fg = "38;5;" + index;
        bg = "48;5;" + index;
        break;
      }
      case ColourDepth::Colours16: {
        const int basic = basicColour(attribute);
        const bool bright = (attribute & 8) != 0;
        fg = std::to_string((bright ? 90 : 30) + basic);
        bg = std::to_string((bright ? 100 : 40) + basic);
        break;
      }
    }
  }
  return codes;
}

}  // namespace lattice
