#include "frontends/window/presenter.hpp"

namespace lattice {

Presenter::~Presenter() {
  if (picture_) SDL_DestroyTexture(picture_);
}

void Presenter::texturesLost() {
  if (picture_) SDL_DestroyTexture(picture_);
  picture_ = nullptr;
  scaler_.reset();
}

bool Presenter::fitTexture(const PicturePlacement& placement) {
  if (picture_ && placement.place == place_) return false;
  if (picture_) SDL_DestroyTexture(picture_);
  place_ = placement.place;
  picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, place_.width,
                               place_.height);
  if (picture_) SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
  scaler_.emplace(placement);
  return true;
}

void Presenter::present(const Page& page, const std::array<Rgb, 16>& palette, bool pageChanged) {
  int outputWidth = 0;
  int outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  const PicturePlacement placement = placePicture(outputWidth, outputHeight);

  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  if (placement.place.width <= 0 || placement.place.height <= 0) {
    SDL_RenderClear(renderer_);
  } else {
    // Black bars around the picture: clearing the whole output first would
    // cost a second pass over every pixel in the software renderer.
    const PixelRect& p = placement.place;
    const SDL_Rect bars[] = {{0, 0, p.x, outputHeight},
                             {p.x + p.width, 0, outputWidth - p.x - p.width, outputHeight},
                             {p.x, 0, p.width, p.y},
                             {p.x, p.y + p.height, p.width, outputHeight - p.y - p.height}};
    for (const SDL_Rect& bar : bars)
      if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer_, &bar);
    const bool refitted = fitTexture(placement);
    void* pixels = nullptr;
    int pitch = 0;
    if (picture_ && (pageChanged || refitted) && SDL_LockTexture(picture_, nullptr, &pixels, &pitch) == 0) {
      scaler_->scale(page, palette, static_cast<std::uint32_t*>(pixels), pitch / 4);
      SDL_UnlockTexture(picture_);
    }
    const SDL_Rect place{place_.x, place_.y, place_.width, place_.height};
    if (picture_) SDL_RenderCopy(renderer_, picture_, nullptr, &place);
  }
  SDL_RenderPresent(renderer_);
}

}  // namespace lattice
