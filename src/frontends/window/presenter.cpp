#include "frontends/window/presenter.hpp"

namespace lattice {

namespace {

// ARGB8888, or RGB888 (the same bytes with the top one unused) when the
// window has that format and the renderer takes it: SDL's software renderer
// then copies the texture into the window's surface byte for byte instead
// of converting it pixel by pixel.
Uint32 textureFormat(SDL_Renderer* renderer) {
  SDL_Window* window = SDL_RenderGetWindow(renderer);
  SDL_RendererInfo info{};
  if (!window || SDL_GetWindowPixelFormat(window) != SDL_PIXELFORMAT_RGB888 || SDL_GetRendererInfo(renderer, &info) != 0)
    return SDL_PIXELFORMAT_ARGB8888;
  for (Uint32 i = 0; i < info.num_texture_formats; ++i)
    if (info.texture_formats[i] == SDL_PIXELFORMAT_RGB888) return SDL_PIXELFORMAT_RGB888;
  return SDL_PIXELFORMAT_ARGB8888;
}

}  // namespace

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
  picture_ = SDL_CreateTexture(renderer_, textureFormat(renderer_), SDL_TEXTUREACCESS_STREAMING, place_.width,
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
