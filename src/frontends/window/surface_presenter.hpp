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

#include "frontends/common/picture/picture_driver.hpp"
#include "frontends/window/presenter.hpp"
#include "frontends/window/window_background.hpp"

namespace lattice {

class SurfacePresenter final : public Presenter, private PictureSink {
 public:
  SurfacePresenter(SDL_Window* window, Scaling scaling)
      : PictureSink(false), window_(window), driver_(scaling, ScaledPage::Storage::Kept), background_(window) {}

  void present(const DisplaySurface& display, bool framesFrozen) override;
  void invalidate() override { driver_.forget(); }

 private:
  void clearBar(const PixelRect& bar) override;
  void show(int number, const ScaledPage& picture, const PixelRect& area, const PixelRect& place) override;
  void finish() override;

  SDL_Window* window_;
  PictureDriver driver_;
  WindowBackground background_;
  SDL_Surface* surface_ = nullptr;
  int surfaceWidth_ = 0;
  int surfaceHeight_ = 0;
  bool barsCleared_ = false;  // by the server, which is then sent the requests
  std::vector<SDL_Rect> updates_;
  std::vector<std::uint32_t> converted_;
};

}  // namespace lattice
