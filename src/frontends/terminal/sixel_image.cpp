#include "frontends/terminal/sixel_image.hpp"

#include <vector>

#include "frontends/terminal/scaled_frame.hpp"

namespace lattice {

namespace {

constexpr int kBandHeight = 6;
constexpr int kColours = 16;

// The sixel characters of one colour across a band, each run of four or
// more as one repeat.
void appendRuns(const std::vector<std::uint8_t>& sixels, std::string& out) {
  std::size_t end = sixels.size();
  while (end > 0 && sixels[end - 1] == 0) --end;  // the rest of the line stays as it is
  for (std::size_t at = 0; at < end;) {
    std::size_t run = 1;
    while (at + run < end && sixels[at + run] == sixels[at]) ++run;
    const char character = static_cast<char>('?' + sixels[at]);
    if (run >= 4) {
      out += '!';
      out += std::to_string(run);
      out += character;
    } else {
      out.append(run, character);
    }
    at += run;
  }
}

}  // namespace

int sixelPercent(std::uint8_t channel) { return (channel * 100 + 127) / 255; }

std::string sixelImage(const Page& page, const std::array<Rgb, 16>& palette, const SixelFrame& frame) {
  const int width = frame.padLeft + frameWidth(frame.scale), height = frame.padTop + frameHeight(frame.scale);
  // Pixel aspect 1:1, pixels the terminal does not get left as they are.
  std::string out = "\x1bP0;1;0q\"1;1;" + std::to_string(width) + ';' + std::to_string(height);
  for (int c = 0; c < kColours; ++c) {
    const Rgb rgb = palette[static_cast<std::size_t>(c)];
    out += '#' + std::to_string(c) + ";2;" + std::to_string(sixelPercent(rgb.red)) + ';' +
           std::to_string(sixelPercent(rgb.green)) + ';' + std::to_string(sixelPercent(rgb.blue));
  }
  std::vector<std::vector<std::uint8_t>> sixels(kColours, std::vector<std::uint8_t>(static_cast<std::size_t>(width)));
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
  for (int top = 0; top < height; top += kBandHeight) {
    for (auto& line : sixels) std::fill(line.begin(), line.end(), 0);
    std::array<bool, kColours> used{};
    for (int bit = 0; bit < kBandHeight && top + bit < height; ++bit) {
      const int y = top + bit - frame.padTop;
      for (int x = 0; x < width; ++x) {
        const int fx = x - frame.padLeft;
        row[static_cast<std::size_t>(x)] = y < 0 || fx < 0 ? 0 : frameAttribute(page, fx, y, frame.scale);
      }
      for (std::size_t x = 0; x < row.size(); ++x) {
        sixels[row[x]][x] = static_cast<std::uint8_t>(sixels[row[x]][x] | 1 << bit);
        used[row[x]] = true;
      }
    }
    bool first = true;
    for (int c = 0; c < kColours; ++c) {
      if (!used[static_cast<std::size_t>(c)]) continue;
      if (!first) out += '$';  // back to the start of the band for the next colour
      first = false;
      out += '#' + std::to_string(c);
      appendRuns(sixels[static_cast<std::size_t>(c)], out);
    }
    if (top + kBandHeight < height) out += '-';
  }
  out += "\x1b\\";
  return out;
}

}  // namespace lattice
