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
      columnSpans_(kScreenWidth, {0, 0}),
      rowsUsing_(kScreenHeight) {
  for (int x = 0; x < width(); ++x) {
    const Tap& tap = columns_[static_cast<std::size_t>(x)];
    for (const int c : {tap.first, tap.second}) {
      auto& span = columnSpans_[static_cast<std::size_t>(c)];
      if (span.first == span.second) span.first = x;
      span.second = x + 1;
    }
  }
  std::vector<int> weights;
  for (const Tap& tap : rows_) {
    const bool known = !distinctRows_.empty() && distinctRows_.back().first == tap.first &&
                       distinctRows_.back().second == tap.second && weights.back() == tap.weight;
    if (!known) {
      distinctRows_.push_back({tap.first, tap.second, 0});
      weights.push_back(tap.weight);
      const int index = static_cast<int>(distinctRows_.size()) - 1;
      rowsUsing_[static_cast<std::size_t>(tap.first)].push_back(index);
      if (tap.second != tap.first) rowsUsing_[static_cast<std::size_t>(tap.second)].push_back(index);
    }
    outputRowSource_.push_back(static_cast<int>(distinctRows_.size()) - 1);
  }
  outputRowsOf_.resize(distinctRows_.size());
  for (std::size_t y = 0; y < outputRowSource_.size(); ++y)
    outputRowsOf_[static_cast<std::size_t>(outputRowSource_[y])].push_back(static_cast<int>(y));
  // One mix table per distinct weight, filled when the palette is known.
  std::vector<int> distinctWeights;
  for (std::size_t i = 0; i < distinctRows_.size(); ++i) {
    auto at = std::find(distinctWeights.begin(), distinctWeights.end(), weights[i]);
    if (at == distinctWeights.end()) at = distinctWeights.insert(distinctWeights.end(), weights[i]);
    distinctRows_[i].mix = static_cast<int>(at - distinctWeights.begin());
  }
  mixWeights_ = std::move(distinctWeights);
  mixes_.resize(mixWeights_.size());
  rowPixels_.resize(distinctRows_.size() * columns_.size());
}

void SharpScaler::expandRows(const std::uint8_t* first, const std::uint8_t* second, const MixTable& mix, int begin,
                             int end, std::uint32_t* out) const {
  const auto mixed = [&](int column) {
    return mix[static_cast<std::size_t>((first[column] & 0x0F) << 4 | (second[column] & 0x0F))];
  };
  for (int x = begin; x < end; ++x) {
    const Tap& tap = columns_[static_cast<std::size_t>(x)];
    out[x] = tap.weight == 0 ? mixed(tap.first) : blend(mixed(tap.first), mixed(tap.second), tap.weight);
  }
}

void SharpScaler::scale(const Page& page, const std::array<Rgb, 16>& palette, std::uint32_t* out, int pitch) {
  const std::size_t width = columns_.size();
  const bool fresh = !primed_ || palette != palette_;
  if (fresh) {
    palette_ = palette;
    // Blending two picture rows happens once per pair of attributes.
    for (std::size_t m = 0; m < mixes_.size(); ++m)
      for (std::size_t a = 0; a < 16; ++a)
        for (std::size_t b = 0; b < 16; ++b) mixes_[m][a << 4 | b] = blend(argb(palette[a]), argb(palette[b]), mixWeights_[m]);
  }
  // Scales one span of a distinct row and, unless the whole picture is
  // written below anyway, puts it on every output row drawn from it.
  const auto update = [&](int index, int begin, int end, bool copyOut) {
    const OutputRow& row = distinctRows_[static_cast<std::size_t>(index)];
    std::uint32_t* pixels = rowPixels_.data() + static_cast<std::size_t>(index) * width;
    expandRows(page.data() + row.first * kScreenWidth, page.data() + row.second * kScreenWidth,
               mixes_[static_cast<std::size_t>(row.mix)], begin, end, pixels);
    if (!copyOut) return;
    for (const int y : outputRowsOf_[static_cast<std::size_t>(index)])
      std::memcpy(out + static_cast<std::ptrdiff_t>(y) * pitch + begin, pixels + begin,
                  static_cast<std::size_t>(end - begin) * sizeof(std::uint32_t));
  };
  if (fresh) {
    for (std::size_t i = 0; i < distinctRows_.size(); ++i)
      update(static_cast<int>(i), 0, static_cast<int>(width), false);
    for (std::size_t y = 0; y < rows_.size(); ++y) {
      const std::uint32_t* source = rowPixels_.data() + static_cast<std::size_t>(outputRowSource_[y]) * width;
      std::memcpy(out + static_cast<std::ptrdiff_t>(y) * pitch, source, width * sizeof(std::uint32_t));
    }
  } else {
    // `out` still holds the last picture: only what changed is written.
    for (int r = 0; r < kScreenHeight; ++r) {
      const std::size_t offset = static_cast<std::size_t>(r) * kScreenWidth;
      for (int c = 0; c < kScreenWidth; ++c) {
        if (page[offset + static_cast<std::size_t>(c)] == previous_[offset + static_cast<std::size_t>(c)]) continue;
        const auto [begin, end] = columnSpans_[static_cast<std::size_t>(c)];
        for (const int index : rowsUsing_[static_cast<std::size_t>(r)]) update(index, begin, end, true);
      }
    }
  }
  previous_ = page;
  primed_ = true;
}

}  // namespace lattice
