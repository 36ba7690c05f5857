#include "frontends/window/sharp_scaler.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lattice {

namespace {

// The taps of a linear scale from `pictureSize * enlarge` texels, each
// picture pixel repeated `enlarge` times, to `outputSize` pixels: the sample
// of output pixel o sits at texel coordinate (o + 0.5) * scale - 0.5 and
// blends the two texels around it, clamped at the edges as a texture is.
std::vector<SharpScaler::Tap> tapsFor(int outputSize, int pictureSize, int enlarge, bool exact) {
  std::vector<SharpScaler::Tap> taps(static_cast<std::size_t>(std::max(outputSize, 0)));
  const int texels = pictureSize * enlarge;
  const double scale = static_cast<double>(texels) / outputSize;
  for (int o = 0; o < outputSize; ++o) {
    SharpScaler::Tap& tap = taps[static_cast<std::size_t>(o)];
    if (exact) {
      tap.first = tap.second = o * pictureSize / outputSize;
      continue;
    }
    const double at = std::clamp((o + 0.5) * scale - 0.5, 0.0, texels - 1.0);
    const int texel = static_cast<int>(at);
    const int next = std::min(texel + 1, texels - 1);
    tap.first = texel / enlarge;
    tap.second = next / enlarge;
    tap.weight = tap.first == tap.second ? 0 : static_cast<int>(std::lround((at - texel) * 256.0));
    if (tap.weight == 0) tap.second = tap.first;
    if (tap.weight == 256) tap = {tap.second, tap.second, 0};
  }
  return taps;
}

// Each channel (a * (256 - w) + b * w + 128) >> 8, red and blue side by
// side in one multiplication: neither sum can reach into the other.
std::uint32_t blend(std::uint32_t a, std::uint32_t b, int weight) {
  const auto w = static_cast<std::uint32_t>(weight);
  const std::uint32_t redBlue = (((a & 0xFF00FFu) * (256 - w) + (b & 0xFF00FFu) * w + 0x800080u) >> 8) & 0xFF00FFu;
  const std::uint32_t green = (((a & 0x00FF00u) * (256 - w) + (b & 0x00FF00u) * w + 0x008000u) >> 8) & 0x00FF00u;
  return 0xFF000000u | redBlue | green;
}

std::uint32_t argb(Rgb colour) {
  return 0xFF000000u | (std::uint32_t{colour.red} << 16) | (std::uint32_t{colour.green} << 8) | std::uint32_t{colour.blue};
}

}  // namespace

SharpScaler::SharpScaler(const PicturePlacement& placement)
    : columns_(tapsFor(placement.place.width, kScreenWidth, placement.enlargeX, placement.exact)),
      rows_(tapsFor(placement.place.height, kScreenHeight, placement.enlargeY, placement.exact)),
      runs_(kScreenWidth),
      pictureRows_(columns_.size() * kScreenHeight) {
  for (int x = 0; x < width(); ++x) {
    const Tap& tap = columns_[static_cast<std::size_t>(x)];
    if (tap.weight != 0) {
      blendedColumns_.push_back(x);
      continue;
    }
    Run& run = runs_[static_cast<std::size_t>(tap.first)];
    if (run.count == 0) run.start = x;
    ++run.count;
  }
}

void SharpScaler::expandRows(const std::uint8_t* first, const std::uint8_t* second, int weight,
                             const std::array<std::uint32_t, 16>& colours, std::uint32_t* out) const {
  // Blending happens at picture resolution, once per picture pixel, and
  // only where the two rows differ.
  const auto mixed = [&](int column) {
    const int a = first[column] & 0x0F;
    const int b = second[column] & 0x0F;
    return a == b ? colours[static_cast<std::size_t>(a)]
                  : blend(colours[static_cast<std::size_t>(a)], colours[static_cast<std::size_t>(b)], weight);
  };
  for (int column = 0; column < kScreenWidth; ++column) {
    const Run& run = runs_[static_cast<std::size_t>(column)];
    std::fill_n(out + run.start, run.count, mixed(column));
  }
  for (const int x : blendedColumns_) {
    const Tap& tap = columns_[static_cast<std::size_t>(x)];
    out[x] = blend(mixed(tap.first), mixed(tap.second), tap.weight);
  }
}

void SharpScaler::scale(const Page& page, const std::array<Rgb, 16>& palette, std::uint32_t* out, int pitch) {
  std::array<std::uint32_t, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = argb(palette[i]);

  const std::size_t width = columns_.size();
  for (int row = 0; row < kScreenHeight; ++row) {
    const std::uint8_t* in = page.data() + row * kScreenWidth;
    expandRows(in, in, 0, colours, pictureRows_.data() + static_cast<std::size_t>(row) * width);
  }
  for (std::size_t y = 0; y < rows_.size(); ++y) {
    const Tap& tap = rows_[y];
    std::uint32_t* line = out + static_cast<std::ptrdiff_t>(y) * pitch;
    if (tap.weight == 0) {
      std::memcpy(line, pictureRows_.data() + static_cast<std::size_t>(tap.first) * width, width * sizeof(std::uint32_t));
    } else {
      expandRows(page.data() + tap.first * kScreenWidth, page.data() + tap.second * kScreenWidth, tap.weight, colours,
                 line);
    }
  }
}

}  // namespace lattice
