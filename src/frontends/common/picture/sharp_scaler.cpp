#include "frontends/common/picture/sharp_scaler.hpp"

#include <algorithm>
#include <cmath>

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

// For each output column, the end of the run of columns from it on that
// show the same picture pixel unblended (the next column, for a blend).
std::vector<int> runEnds(const std::vector<SharpScaler::Tap>& taps) {
  std::vector<int> ends(taps.size());
  for (std::size_t x = taps.size(); x-- > 0;) {
    const bool continues =
        x + 1 < taps.size() && taps[x].weight == 0 && taps[x + 1].weight == 0 && taps[x].first == taps[x + 1].first;
    ends[x] = continues ? ends[x + 1] : static_cast<int>(x) + 1;
  }
  return ends;
}

// For each picture pixel along an axis, the output pixels that draw on it.
std::vector<SharpScaler::Span> spansOf(const std::vector<SharpScaler::Tap>& taps, int pictureSize) {
  std::vector<SharpScaler::Span> spans(static_cast<std::size_t>(pictureSize), {0, 0});
  for (std::size_t o = 0; o < taps.size(); ++o) {
    for (const int p : {taps[o].first, taps[o].second}) {
      auto& span = spans[static_cast<std::size_t>(p)];
      if (span.first == span.second) span.first = static_cast<int>(o);
      span.second = static_cast<int>(o) + 1;
    }
  }
  return spans;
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
  return 0xFF000000u | (std::uint32_t{colour.red} << 16) | (std::uint32_t{colour.green} << 8) |
         std::uint32_t{colour.blue};
}

}  // namespace

SharpScaler::SharpScaler(const PicturePlacement& placement)
    : placement_(placement),
      columns_(tapsFor(placement.place.width, kScreenWidth, placement.enlargeX, placement.exact)),
      rows_(tapsFor(placement.place.height, kScreenHeight, placement.enlargeY, placement.exact)),
      columnRunEnds_(runEnds(columns_)),
      columnSpans_(spansOf(columns_, kScreenWidth)),
      rowSpans_(spansOf(rows_, kScreenHeight)) {
  std::vector<int> weights;
  for (const Tap& tap : rows_) {
    const bool known = !distinctRows_.empty() && distinctRows_.back().first == tap.first &&
                       distinctRows_.back().second == tap.second && weights.back() == tap.weight;
    if (!known) {
      distinctRows_.push_back({tap.first, tap.second, 0});
      weights.push_back(tap.weight);
    }
    outputRowSource_.push_back(static_cast<int>(distinctRows_.size()) - 1);
  }
  // One mix table per distinct weight, filled when the palette is known.
  for (std::size_t i = 0; i < distinctRows_.size(); ++i) {
    auto at = std::find(mixWeights_.begin(), mixWeights_.end(), weights[i]);
    if (at == mixWeights_.end()) at = mixWeights_.insert(mixWeights_.end(), weights[i]);
    distinctRows_[i].mix = static_cast<int>(at - mixWeights_.begin());
  }
  mixes_.resize(mixWeights_.size());
  palette_[0] = {1, 2, 3};  // no palette yet: the first usePalette fills the tables
  usePalette(kStandardPalette);
}

SharpScaler::Span SharpScaler::spanOver(const std::vector<Span>& spans, int begin, int end) {
  Span over{0, 0};
  for (int p = begin; p < end; ++p) {
    const Span span = spans[static_cast<std::size_t>(p)];
    if (span.first == span.second) continue;
    over =
        over.first == over.second ? span : Span{std::min(over.first, span.first), std::max(over.second, span.second)};
  }
  return over;
}

void SharpScaler::usePalette(const std::array<Rgb, 16>& palette) {
  if (palette == palette_) return;
  palette_ = palette;
  // Blending two picture rows happens once per pair of attributes.
  for (std::size_t m = 0; m < mixes_.size(); ++m)
    for (std::size_t a = 0; a < 16; ++a)
      for (std::size_t b = 0; b < 16; ++b)
        mixes_[m][a << 4 | b] = blend(argb(palette[a]), argb(palette[b]), mixWeights_[m]);
}

void SharpScaler::expandRow(const Page& page, const DistinctRow& row, int begin, int end, std::uint32_t* out) const {
  const std::uint8_t* first = page.data() + row.first * kScreenWidth;
  const std::uint8_t* second = page.data() + row.second * kScreenWidth;
  const MixTable& mix = mixes_[static_cast<std::size_t>(row.mix)];
  const auto mixed = [&](int column) {
    return mix[static_cast<std::size_t>((first[column] & 0x0F) << 4 | (second[column] & 0x0F))];
  };
  // A picture pixel is looked up once per run of output columns it fills.
  for (int x = begin; x < end;) {
    const Tap& tap = columns_[static_cast<std::size_t>(x)];
    if (tap.weight != 0) {
      out[x++ - begin] = blend(mixed(tap.first), mixed(tap.second), tap.weight);
      continue;
    }
    const int runEnd = std::min(end, columnRunEnds_[static_cast<std::size_t>(x)]);
    std::fill(out + (x - begin), out + (runEnd - begin), mixed(tap.first));
    x = runEnd;
  }
}

}  // namespace lattice
