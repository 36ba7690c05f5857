#pragma once
// The picture drawn by the CPU into the window's surface, of which only the
// areas that changed go to the screen (SDL_UpdateWindowSurfaceRects): what
// SDL_RENDER_DRIVER=software asks for, and the way without an accelerated
// renderer where the window is on no X server.
//
// The surface holds what was last put into it (it is memory of SDL's, not a
// texture), until the window is resized or exposed, when everything is
// drawn again. The black bars are painted by the X server where there is
// one (window_background.hpp), so that a window of any size costs only the
// picture's memory; elsewhere they are filled in the surface.

#include <SDL_video.h>

#include <vector>

#include "frontends/window/page_pictures.hpp"
#include "frontends/window/presenter.hpp"
#include "frontends/window/shown_picture.hpp"
#include "frontends/window/window_background.hpp"

namespace lattice {

class SurfacePresenter final : public Presenter {
 public:
  SurfacePresenter(SDL_Window* window, Scaling scaling) : window_(window), scaling_(scaling), background_(window) {}

  void present(const DisplaySurface& display, bool framesFrozen) override;
  void invalidate() override { shown_.forget(); }

 private:
  void drawBars(SDL_Surface* surface);
  void copyArea(SDL_Surface* surface, const ScaledPage& picture, const PixelRect& area);

  SDL_Window* window_;
  Scaling scaling_;
  WindowBackground background_;
  PagePictures pictures_{ScaledPage::Storage::Kept};  // areas go to the surface again at every frame
  ShownPicture shown_;
  SDL_Surface* surface_ = nullptr;
  int surfaceWidth_ = 0;
  int surfaceHeight_ = 0;
  std::vector<SDL_Rect> updates_;
  std::vector<std::uint32_t> converted_;
};

}  // namespace lattice
