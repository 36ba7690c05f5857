#pragma once
// Reading exported pictures back with the libraries' own decoders: a GIF
// through giflib's DGifSlurp, composed frame by frame as a viewer shows it,
// an animated WebP through libwebp's WebPAnimDecoder, and a PNG through
// libpng.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lattice::testing {

struct Colour {
  std::uint8_t red, green, blue;
  friend bool operator==(const Colour&, const Colour&) = default;
};

// A picture as the viewer shows it: one colour a pixel, row by row.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Colour> pixels;
  Colour at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
};

struct GifFrame {
  Picture shown;  // the screen after this frame was drawn
  int delayHundredths = 0;
  int left = 0, top = 0, width = 0, height = 0;  // the rectangle it covers
};

struct GifFile {
  std::string signature;  // "GIF87a" or "GIF89a"
  int width = 0;
  int height = 0;
  std::vector<Colour> globalColours;
  std::optional<int> loopCount;  // from the NETSCAPE2.0 extension
  std::vector<GifFrame> frames;
};

// Empty when the file cannot be decoded.
std::optional<GifFile> readGif(const std::string& path);

struct WebpFrame {
  Picture shown;  // the canvas after this frame
  int delayMilliseconds = 0;
  bool lossless = false;  // stored in the lossless format
};

struct WebpFile {
  int width = 0;
  int height = 0;
  int loopCount = -1;
  std::vector<WebpFrame> frames;
};

// Empty when the file cannot be decoded.
std::optional<WebpFile> readWebp(const std::string& path);

struct PngFile {
  int width = 0;
  int height = 0;
  int bitDepth = 0;
  bool indexed = false;
  std::vector<Colour> palette;
  std::optional<std::array<std::uint32_t, 2>> pixelsPerUnit;  // pHYs: across, down
  bool unitKnown = false;
  Picture picture;
};

std::optional<PngFile> readPng(const std::string& path);

}  // namespace lattice::testing
