#pragma once
// The picture on an accelerated renderer (a GPU's, or a software OpenGL when
// asked for): each page that page 0 shows has a texture of the picture's
// size, updated with SDL_UpdateTexture from our own pictures where its page
// changed, so a playback frame is one copy of a texture that no longer
// changes, and a present. It owns the renderer.

#include <SDL_render.h>

#include <array>
#include <vector>

#include "frontends/window/band_buffer.hpp"
#include "frontends/window/page_pictures.hpp"
#include "frontends/window/presenter.hpp"

namespace lattice {

class TexturePresenter final : public Presenter {
 public:
  TexturePresenter(SDL_Renderer* renderer, Scaling scaling) : renderer_(renderer), scaling_(scaling) {}
  ~TexturePresenter() override;
  TexturePresenter(const TexturePresenter&) = delete;
  TexturePresenter& operator=(const TexturePresenter&) = delete;

  void present(const DisplaySurface& display, bool framesFrozen) override;
  void invalidate() override {}  // every frame is drawn in full
  void texturesLost() override;

 private:
  void destroyTextures();
  // Brings the texture of page `number` in step with its picture.
  SDL_Texture* textureOf(int number, const DisplaySurface& display, bool framesFrozen);
  void upload(SDL_Texture* texture, const ScaledPage& picture, const PixelRect& area);

  SDL_Renderer* renderer_;
  Scaling scaling_;
  PagePictures pictures_;
  std::array<SDL_Texture*, kFramePages + 1> textures_{};
  std::vector<PixelRect> changed_;
  BandBuffer bands_;
};

}  // namespace lattice
