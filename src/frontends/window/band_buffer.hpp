#pragma once
// The way a picture's area goes to a texture or a pixmap: in bands of at
// most kBandRows rows, copied through a buffer of our own, so that the
// buffer stays small at any size of the window.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "frontends/common/picture/scaled_page.hpp"

namespace lattice {

inline constexpr int kBandRows = 64;

class BandBuffer {
 public:
  // Copies `area` of the picture band by band and hands each band (its
  // place in the picture) and its pixels, rows band.width apart, to
  // `send`, which returns false to stop.
  template <typename Send>
  void send(const ScaledPage& picture, const PixelRect& area, Send&& send) {
    for (int top = 0; top < area.height; top += kBandRows) {
      const PixelRect band{area.x, area.y + top, area.width, std::min(kBandRows, area.height - top)};
      pixels_.resize(static_cast<std::size_t>(band.width) * static_cast<std::size_t>(band.height));
      picture.copyArea(band, pixels_.data(), band.width);
      if (!send(band, pixels_.data())) return;
    }
  }

 private:
  std::vector<std::uint32_t> pixels_;
};

}  // namespace lattice
