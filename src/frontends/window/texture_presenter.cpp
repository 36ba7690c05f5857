/*
 * Draws each frame with an SDL renderer, from one texture per picture number. present() starts a
 * frame and the driver calls back: keep() creates or updates a texture, show() copies from it and
 * finish() presents. Textures are made on first use and dropped when the layout changes or they
 * are lost, so the next keep() uploads them whole.
 */
#include "frontends/window/texture_presenter.hpp"

#include "frontends/window/x_session.hpp"

namespace lattice {

TexturePresenter::~TexturePresenter() {
  // Without its X server the renderer's context cannot be taken down.
  if (XSession::lost()) return;
  // Textures go first: destroying the renderer frees those it still has, and these pointers would
  // dangle.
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

void TexturePresenter::present(const DisplaySurface& display, bool framesFrozen) {
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  // Every frame is drawn in full: bars and the picture.
  driver_.forget();
  // SDL_RenderFillRect in clearBar() uses this colour.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  driver_.present(display, framesFrozen, width, height, *this);
}

void TexturePresenter::clearBar(const PixelRect& bar) {
  const SDL_Rect rect{bar.x, bar.y, bar.width, bar.height};
  SDL_RenderFillRect(renderer_, &rect);
}

bool TexturePresenter::keep(int number, const ScaledPage& picture, const std::vector<PixelRect>& changed,
                            const PixelRect& place) {
  SDL_Texture*& texture = textures_[static_cast<std::size_t>(number)];
  if (!texture) {
    texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, place.width, place.height);
    if (!texture) return false;
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    // A new texture's contents are undefined, so the areas in `changed` are not enough here.
    upload(texture, picture, {0, 0, place.width, place.height});
    return true;
  }
  for (const PixelRect& area : changed)
    if (!area.empty()) upload(texture, picture, area);
  return true;
}

// The texture holds the picture without the bars: with place.x 120, area.x 10 is read at 10 and
// drawn at 130.
void TexturePresenter::show(int number, const ScaledPage&, const PixelRect& area, const PixelRect& place) {
  const SDL_Rect from{area.x, area.y, area.width, area.height};
  const SDL_Rect to{place.x + area.x, place.y + area.y, area.width, area.height};
  SDL_RenderCopy(renderer_, textures_[static_cast<std::size_t>(number)], &from, &to);
}

void TexturePresenter::finish() { SDL_RenderPresent(renderer_); }

}  // namespace lattice
