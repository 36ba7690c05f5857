#pragma once
// What the window shows, for the presenters that put on the screen only
// what changed: a copy of the page last shown and the page it came from.
// Between two frame pages in playback the changed areas are the same every
// cycle, so they are worked out once per pair of pages.

#include <array>
#include <vector>

#include "frontends/common/picture/page_pictures.hpp"
#include "frontends/common/picture/sharp_scaler.hpp"
#include "platform/display_surface.hpp"

namespace lattice {

// Each area that changes is a request to the X server (a copy from a pixmap,
// or a put of shared memory): a frame goes out in coarser areas than the CPU
// would copy, since fewer, larger requests cost less on both sides.
inline constexpr int kShownTiles = 16;

class ShownPicture {
 public:
  // Nothing is known to be shown: the next picture goes out whole.
  void forget();
  // The layout changed: the pairs' areas are worked out again.
  void relayout();
  bool known() const { return source_ >= 0; }

  // The areas, within the place, in which the window must change to show
  // page `source` (whose picture shows `page`) instead of what it shows.
  const std::vector<PixelRect>& areasTo(int source, const Page& page, bool framesFrozen, const SharpScaler& scaler);

  // The window now shows `page`, from page `source`.
  void shown(int source, const Page& page, bool framesFrozen);

 private:
  Page page_{};
  int source_ = -1;
  bool frozen_ = false;
  std::array<std::array<std::vector<PixelRect>, kLastFramePage + 1>, kLastFramePage + 1> pairs_;
  std::array<std::array<bool, kLastFramePage + 1>, kLastFramePage + 1> pairKnown_{};
  std::vector<PixelRect> areas_;
};

}  // namespace lattice
