#pragma once
// Puts page 0 on the window, scaled to its place (picture_placement.hpp) on
// the CPU into pictures of our own (page_pictures.hpp), letterboxed in
// black, all three ways through one driver (picture_driver.hpp), to which
// each is a sink (renderer_choice.hpp): textures on an accelerated
// renderer (texture_presenter.hpp), pixmaps in the X server without one
// (pixmap_presenter.hpp), or the window's own surface
// (surface_presenter.hpp).

#include "frontends/common/picture/picture_placement.hpp"
#include "platform/display_surface.hpp"

namespace lattice {

class Presenter {
 public:
  virtual ~Presenter() = default;

  // Draws page 0 of `display` and shows it. `framesFrozen`: the frame pages
  // no longer change (playback), so what is worked out from them is kept.
  virtual void present(const DisplaySurface& display, bool framesFrozen) = 0;

  // The window must be drawn again in full (exposed, resized).
  virtual void invalidate() = 0;

  // The renderer lost its textures (device reset).
  virtual void texturesLost() {}
};

}  // namespace lattice
