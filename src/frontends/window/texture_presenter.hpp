#pragma once
// The picture on an accelerated renderer (a GPU's, or a software OpenGL when
// asked for): each page that page 0 shows has a texture of the picture's
// size, updated with SDL_UpdateTexture from our own pictures where its page
// changed, so a playback frame is one copy of a texture that no longer
// changes, and a present. It owns the renderer.

#include <SDL_render.h>

#include <array>
#include <vector>

#include "frontends/common/picture/page_pictures.hpp"
#include "frontends/common/picture/picture_driver.hpp"
#include "frontends/window/band_buffer.hpp"
#include "frontends/window/presenter.hpp"

namespace lattice {

class TexturePresenter final : public Presenter, private PictureSink {
 public:
  TexturePresenter(SDL_Renderer* renderer, Scaling scaling)
      : PictureSink(true), renderer_(renderer), driver_(scaling) {}
  ~TexturePresenter() override;
  TexturePresenter(const TexturePresenter&) = delete;
  TexturePresenter& operator=(const TexturePresenter&) = delete;

  void present(const DisplaySurface& display, bool framesFrozen) override;
  void invalidate() override {}  // every frame is drawn in full
  void texturesLost() override;

 private:
  void relaid() override { destroyTextures(); }
  void clearBar(const PixelRect& bar) override;
  bool keep(int number, const ScaledPage& picture, const std::vector<PixelRect>& changed,
            const PixelRect& place) override;
  void show(int number, const ScaledPage& picture, const PixelRect& area, const PixelRect& place) override;
  void finish() override;

  void destroyTextures();
  void upload(SDL_Texture* texture, const ScaledPage& picture, const PixelRect& area);

  SDL_Renderer* renderer_;
  PictureDriver driver_;
  std::array<SDL_Texture*, kLastFramePage + 1> textures_{};
  BandBuffer bands_;
};

}  // namespace lattice
