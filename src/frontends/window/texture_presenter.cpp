#include "frontends/window/texture_presenter.hpp"

#include <algorithm>

#include "frontends/window/x_session.hpp"

namespace lattice {

TexturePresenter::~TexturePresenter() {
  // Without its X server the renderer's context cannot be taken down.
  if (XSession::lost()) return;
  destroyTextures();
  SDL_DestroyRenderer(renderer_);
}

void TexturePresenter::destroyTextures() {
  for (SDL_Texture*& texture : textures_) {
    if (texture) SDL_DestroyTexture(texture);
    texture = nullptr;
  }
}

void TexturePresenter::texturesLost() { destroyTextures(); }

void TexturePresenter::upload(SDL_Texture* texture, const ScaledPage& picture, const PixelRect& area) {
  bands_.send(picture, area, [&](const PixelRect& band, const std::uint32_t* pixels) {
    const SDL_Rect rect{band.x, band.y, band.width, band.height};
    return SDL_UpdateTexture(texture, &rect, pixels, band.width * static_cast<int>(sizeof(std::uint32_t))) == 0;
  });
}

SDL_Texture* TexturePresenter::textureOf(int number, const DisplaySurface& display, bool framesFrozen) {
  SDL_Texture*& texture = textures_[static_cast<std::size_t>(number)];
  changed_.clear();
  const ScaledPage& picture = pictures_.inStep(number, display, framesFrozen, &changed_);
  const PixelRect& place = pictures_.placement().place;
  if (!texture) {
    texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, place.width, place.height);
    if (!texture) return nullptr;
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    changed_.assign(1, {0, 0, place.width, place.height});
  }
  for (const PixelRect& area : changed_)
    if (!area.empty()) upload(texture, picture, area);
  return texture;
}

void TexturePresenter::present(const DisplaySurface& display, bool framesFrozen) {
  int outputWidth = 0;
  int outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  if (pictures_.fit(placePicture(outputWidth, outputHeight, scaling_))) destroyTextures();
  const PixelRect& p = pictures_.placement().place;

  // Black bars around the picture, which covers the rest.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  for (const PixelRect& bar : barsAround(p, outputWidth, outputHeight)) {
    const SDL_Rect rect{bar.x, bar.y, bar.width, bar.height};
    SDL_RenderFillRect(renderer_, &rect);
  }
  if (!p.empty()) {
    const int source = pictures_.sourceOf(display);
    if (SDL_Texture* texture = textureOf(source, display, framesFrozen)) {
      const SDL_Rect place{p.x, p.y, p.width, p.height};
      SDL_RenderCopy(renderer_, texture, nullptr, &place);
    }
  }
  SDL_RenderPresent(renderer_);
}

}  // namespace lattice
