#pragma once
// The picture without an accelerated renderer, on an X server: each page
// that page 0 shows has a pixmap of the picture's size in the server, sent
// from our own pictures where its page changed, and a frame is the server
// copying the areas that differ from the page last shown into the window.
// Nothing of the picture passes through our process again in playback, and
// no frame waits for a reply; the server paints the black bars
// (window_background.hpp).
//
// SDL's own software path would copy every changed area into the window's
// surface and wait for the server on each present: several times the CPU.

#include <SDL_video.h>

#include <array>
#include <memory>
#include <vector>

#include "frontends/common/picture/page_pictures.hpp"
#include "frontends/common/picture/picture_driver.hpp"
#include "frontends/window/band_buffer.hpp"
#include "frontends/window/presenter.hpp"
#include "frontends/window/window_background.hpp"

namespace lattice {

class PixmapPresenter final : public Presenter, private PictureSink {
 public:
  // Returns nothing when the window is on no X server, or on one whose
  // pixels are not 32-bit xRGB.
  static std::unique_ptr<PixmapPresenter> make(SDL_Window* window, Scaling scaling);
  ~PixmapPresenter() override;
  PixmapPresenter(const PixmapPresenter&) = delete;
  PixmapPresenter& operator=(const PixmapPresenter&) = delete;

  void present(const DisplaySurface& display, bool framesFrozen) override;
  void invalidate() override { driver_.forget(); }

 private:
  PixmapPresenter(SDL_Window* window, Scaling scaling, void* display, unsigned long xWindow, unsigned long root,
                  int depth, void* visual);
  void relaid() override { freePixmaps(); }
  void clearBar(const PixelRect& bar) override { background_.clear(bar); }
  bool keep(int number, const ScaledPage& picture, const std::vector<PixelRect>& changed,
            const PixelRect& place) override;
  void show(int number, const ScaledPage& picture, const PixelRect& area, const PixelRect& place) override;
  void finish() override;

  void freePixmaps();
  void send(unsigned long pixmap, const ScaledPage& picture, const PixelRect& area);

  SDL_Window* window_;
  PictureDriver driver_;
  WindowBackground background_;
  void* display_;  // Display*
  unsigned long xWindow_;
  unsigned long root_;
  int depth_;
  void* visual_;  // Visual*
  void* gc_;      // GC
  std::array<unsigned long, kLastFramePage + 1> pixmaps_{};
  BandBuffer bands_;
};

}  // namespace lattice
