#pragma once
// The picture without an accelerated renderer: drawn straight into the
// window's surface, of which only the areas that changed go to the screen
// (SDL_UpdateWindowSurfaceRects). Where page 0 moves from one frame page to
// the next in playback, those areas are the same every cycle: they are
// worked out once per pair of pages.
//
// The surface holds what was last put into it (it is memory of SDL's, not a
// texture), until the window is resized or exposed, when everything is
// drawn again. The black bars are painted by the X server where there is
// one (window_background.hpp), so that a window of any size costs only the
// picture's memory; elsewhere they are filled in the surface.

#include <SDL_video.h>

#include <array>
#include <vector>

#include "frontends/window/page_pictures.hpp"
#include "frontends/window/presenter.hpp"
#include "frontends/window/window_background.hpp"

namespace lattice {

class SurfacePresenter final : public Presenter {
 public:
  SurfacePresenter(SDL_Window* window, Scaling scaling) : window_(window), scaling_(scaling), background_(window) {}

  void present(const DisplaySurface& display, bool framesFrozen) override;
  void invalidate() override { whole_ = true; }

 private:
  // The areas, within the place, where the surface must change to show
  // page `source`.
  const std::vector<PixelRect>& areasTo(int source, const ScaledPage& picture, bool framesFrozen);
  void drawWhole(SDL_Surface* surface, const ScaledPage& picture);
  void copyArea(SDL_Surface* surface, const ScaledPage& picture, const PixelRect& area);

  SDL_Window* window_;
  Scaling scaling_;
  WindowBackground background_;
  PagePictures pictures_;
  SDL_Surface* surface_ = nullptr;
  int surfaceWidth_ = 0;
  int surfaceHeight_ = 0;
  bool whole_ = true;
  // What the surface shows: a copy of the page, the page it came from, and
  // whether the frame pages were already frozen then.
  Page shown_{};
  int shownSource_ = -1;
  bool shownFrozen_ = false;
  // The areas between two frame pages in playback, by [from][to].
  std::array<std::array<std::vector<PixelRect>, kFramePages + 1>, kFramePages + 1> transitions_;
  std::array<std::array<bool, kFramePages + 1>, kFramePages + 1> known_{};
  std::vector<PixelRect> areas_;
  std::vector<SDL_Rect> updates_;
  std::vector<std::uint32_t> converted_;
};

}  // namespace lattice
