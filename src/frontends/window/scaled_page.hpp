#pragma once
// One page at its size in the window, kept in memory of our own: its
// distinct output rows (see sharp_scaler.hpp), brought in step with the page
// by scaling again only the pixels that changed.

#include <cstdint>
#include <vector>

#include "frontends/window/sharp_scaler.hpp"
#include "platform/display_surface.hpp"

namespace lattice {

class ScaledPage {
 public:
  explicit ScaledPage(const SharpScaler& scaler);

  // Scales `page` with the scaler's palette. Only the pixels that changed
  // since the last update with the same palette are scaled again; `changed`,
  // when given, receives the output areas that may differ from the last
  // picture (the whole place the first time).
  void update(const Page& page, std::vector<PixelRect>* changed = nullptr);

  // The page it shows; valid after the first update.
  const Page& page() const { return page_; }

  // Output row y, width() pixels, 0xAARRGGBB.
  const std::uint32_t* row(int y) const {
    return pixels_.data() + static_cast<std::size_t>(scaler_->distinctRowOf(y)) * width_;
  }
  // Copies an area of the output to `out` (its top left), rows `pitch`
  // pixels apart.
  void copyArea(const PixelRect& area, std::uint32_t* out, int pitch) const;

 private:
  const SharpScaler* scaler_;
  std::size_t width_;
  std::vector<std::uint32_t> pixels_;  // distinct rows, width_ apart
  Page page_{};
  std::array<Rgb, 16> palette_{};
  bool ready_ = false;
};

// The output areas in which two pages differ: the picture is cut into
// tiles of `tile` x `tile` pixels (a divisor of 320 from kFineTiles up), and
// each run of changed tiles along a row of tiles becomes one rectangle,
// widened to every output pixel that draws on it (blended edges included).
// Appends to `areas`.
//
// From one frame page to the next about a tenth of the pixels change, spread
// over the whole picture: tiles of 4 cover them with about half the
// picture's area in some 800 rectangles, tiles of 16 with all of it in 16.
inline constexpr int kFineTiles = 4;
void changedAreas(const Page& before, const Page& after, const SharpScaler& scaler, std::vector<PixelRect>& areas,
                  int tile = kFineTiles);

}  // namespace lattice
