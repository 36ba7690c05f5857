#pragma once
// One page at its size in the window: the page and the palette it was
// last brought in step with, from which any area of the output is scaled
// when it is asked for (see sharp_scaler.hpp). Nothing at output size is
// kept: a presenter copies an area once into what the screen shows (a
// pixmap, a texture, the window's surface), and seven pictures kept at
// output width would take more memory than the rest of the program.

#include <array>
#include <cstdint>
#include <vector>

#include "frontends/window/sharp_scaler.hpp"
#include "platform/display_surface.hpp"

namespace lattice {

class ScaledPage {
 public:
  explicit ScaledPage(const SharpScaler& scaler) : scaler_(&scaler) {}

  // Takes `page` with the scaler's palette; `changed`, when given, receives
  // the output areas that may differ from the last picture (the whole place
  // the first time, and when the palette changed).
  void update(const Page& page, std::vector<PixelRect>* changed = nullptr);

  // The page it shows; valid after the first update.
  const Page& page() const { return page_; }

  // Scales an area of the output of the last update into `out` (its top
  // left), rows `pitch` pixels apart, 0xAARRGGBB.
  void copyArea(const PixelRect& area, std::uint32_t* out, int pitch) const;

 private:
  const SharpScaler* scaler_;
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
