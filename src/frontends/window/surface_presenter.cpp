#include "frontends/window/surface_presenter.hpp"

#include "frontends/window/x_session.hpp"

namespace lattice {

namespace {

bool takesOurPixels(const SDL_Surface* surface) {
  const Uint32 format = surface->format->format;
  return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

}  // namespace

void SurfacePresenter::copyArea(SDL_Surface* surface, const ScaledPage& picture, const PixelRect& area) {
  const PixelRect& place = pictures_.placement().place;
  auto* target = static_cast<std::uint8_t*>(surface->pixels) +
                 static_cast<std::ptrdiff_t>(place.y + area.y) * surface->pitch +
                 static_cast<std::ptrdiff_t>(place.x + area.x) * surface->format->BytesPerPixel;
  if (takesOurPixels(surface)) {
    picture.copyArea(area, reinterpret_cast<std::uint32_t*>(target), surface->pitch / 4);
    return;
  }
  converted_.resize(static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height));
  picture.copyArea(area, converted_.data(), area.width);
  SDL_ConvertPixels(area.width, area.height, SDL_PIXELFORMAT_ARGB8888, converted_.data(),
                    area.width * static_cast<int>(sizeof(std::uint32_t)), surface->format->format, target,
                    surface->pitch);
}

void SurfacePresenter::drawBars(SDL_Surface* surface) {
  const bool serverPaints = background_.paintsBlack();
  for (const PixelRect& bar : barsAround(pictures_.placement().place, surface->w, surface->h)) {
    if (serverPaints) {
      background_.clear(bar);
    } else {
      const SDL_Rect rect{bar.x, bar.y, bar.width, bar.height};
      SDL_FillRect(surface, &rect, SDL_MapRGB(surface->format, 0, 0, 0));
      updates_.push_back(rect);
    }
  }
  background_.flush();
}

void SurfacePresenter::present(const DisplaySurface& display, bool framesFrozen) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  if (surface != surface_ || surface->w != surfaceWidth_ || surface->h != surfaceHeight_) shown_.forget();
  surface_ = surface;
  surfaceWidth_ = surface->w;
  surfaceHeight_ = surface->h;
  if (pictures_.fit(placePicture(surface->w, surface->h, scaling_))) shown_.relayout();
  const int source = pictures_.sourceOf(display);
  const ScaledPage& picture = pictures_.inStep(source, display, framesFrozen);

  updates_.clear();
  const PixelRect& place = pictures_.placement().place;
  if (!shown_.known()) {
    drawBars(surface);
    if (!place.empty()) {
      copyArea(surface, picture, {0, 0, place.width, place.height});
      updates_.push_back({place.x, place.y, place.width, place.height});
    }
  } else {
    for (const PixelRect& area : shown_.areasTo(source, picture.page(), framesFrozen, pictures_.scaler())) {
      copyArea(surface, picture, area);
      updates_.push_back({place.x + area.x, place.y + area.y, area.width, area.height});
    }
  }
  if (!updates_.empty() && !XSession::lost())
    SDL_UpdateWindowSurfaceRects(window_, updates_.data(), static_cast<int>(updates_.size()));
  shown_.shown(source, picture.page(), framesFrozen);
}

}  // namespace lattice
