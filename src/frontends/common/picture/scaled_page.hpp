#pragma once
// One page at its size in the window (see sharp_scaler.hpp). A presenter
// that copies each area once into what the screen keeps (a pixmap, a
// texture) has it scaled from the page when it asks for it: seven pictures
// kept at 960 x 720 would hold 8 MB, more than the rest of the window.
// One that copies the same areas again at every frame (the window's
// surface) keeps the picture too, its distinct rows at output width, and
// has only the areas that changed scaled again.

#include <array>
#include <cstdint>
#include <vector>

#include "frontends/common/picture/sharp_scaler.hpp"
#include "platform/display_surface.hpp"

namespace lattice {

class ScaledPage {
 public:
  enum class Storage { FromPage, Kept };

  explicit ScaledPage(const SharpScaler& scaler, Storage storage = Storage::FromPage);

  // Takes `page` with the scaler's palette; `changed`, when given, receives
  // the output areas that may differ from the last picture (the whole place
  // the first time, and when the palette changed).
  void update(const Page& page, std::vector<PixelRect>* changed = nullptr);

  // The page it shows; valid after the first update.
  const Page& page() const { return page_; }

  // Copies an area of the picture of the last update to `out` (its top
  // left), rows `pitch` pixels apart, 0xAARRGGBB.
  void copyArea(const PixelRect& area, std::uint32_t* out, int pitch) const;

 private:
  const SharpScaler* scaler_;
  std::size_t width_;
  std::vector<std::uint32_t> kept_;  // distinct rows, width_ apart, when kept
  std::vector<PixelRect> changed_;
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
