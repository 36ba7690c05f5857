/*
 * Copies changed parts of the picture into the window's surface and sends just those rectangles to
 * the screen. present() fetches the surface and empties the list, then the driver calls back into
 * clearBar() and show(), which gather rectangles in updates_, and finish() sends them. surface_ is
 * set before the driver runs, since the callbacks draw through it.
 */
#include "frontends/window/surface_presenter.hpp"

#include "frontends/window/x_session.hpp"

namespace lattice {

namespace {

// Both have 32 bits a pixel with red, green and blue in the same places; RGB888 merely ignores the
// top byte.
bool takesOurPixels(const SDL_Surface* surface) {
  const Uint32 format = surface->format->format;
  return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

}  // namespace

void SurfacePresenter::show(int, const ScaledPage& picture, const PixelRect& area, const PixelRect& place) {
  SDL_Surface* surface = surface_;
  auto* target = static_cast<std::uint8_t*>(surface->pixels) +
                 static_cast<std::ptrdiff_t>(place.y + area.y) * surface->pitch +
                 static_cast<std::ptrdiff_t>(place.x + area.x) * surface->format->BytesPerPixel;
  updates_.push_back({place.x + area.x, place.y + area.y, area.width, area.height});
  if (takesOurPixels(surface)) {
    // The pitch is in bytes and the stride in pixels: 3840 bytes make 960.
    picture.copyArea(area, reinterpret_cast<std::uint32_t*>(target), surface->pitch / 4);
    return;
  }
  converted_.resize(static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height));
  picture.copyArea(area, converted_.data(), area.width);
  SDL_ConvertPixels(area.width, area.height, SDL_PIXELFORMAT_ARGB8888, converted_.data(),
                    area.width * static_cast<int>(sizeof(std::uint32_t)), surface->format->format, target,
                    surface->pitch);
}

void SurfacePresenter::clearBar(const PixelRect& bar) {
  if (background_.paintsBlack()) {
    // These bars stay out of updates_, so no surface pixels are sent for them.
    background_.clear(bar);
    barsCleared_ = true;
    return;
  }
  const SDL_Rect rect{bar.x, bar.y, bar.width, bar.height};
  SDL_FillRect(surface_, &rect, SDL_MapRGB(surface_->format, 0, 0, 0));
  updates_.push_back(rect);
}

void SurfacePresenter::present(const DisplaySurface& display, bool framesFrozen) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  // Another surface or size does not hold the last picture, so everything must be drawn again.
  if (surface != surface_ || surface->w != surfaceWidth_ || surface->h != surfaceHeight_) driver_.forget();
  surface_ = surface;
  surfaceWidth_ = surface->w;
  surfaceHeight_ = surface->h;
  updates_.clear();
  barsCleared_ = false;
  driver_.present(display, framesFrozen, surface->w, surface->h, *this);
}

void SurfacePresenter::finish() {
  if (barsCleared_) background_.flush();
  if (!updates_.empty() && !XSession::lost())
    SDL_UpdateWindowSurfaceRects(window_, updates_.data(), static_cast<int>(updates_.size()));
}

}  // namespace lattice
