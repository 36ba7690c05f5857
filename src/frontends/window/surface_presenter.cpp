#include "frontends/window/surface_presenter.hpp"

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

void SurfacePresenter::drawWhole(SDL_Surface* surface, const ScaledPage& picture) {
  const PixelRect& p = pictures_.placement().place;
  const SDL_Rect bars[] = {{0, 0, p.x, surface->h},
                           {p.x + p.width, 0, surface->w - p.x - p.width, surface->h},
                           {p.x, 0, p.width, p.y},
                           {p.x, p.y + p.height, p.width, surface->h - p.y - p.height}};
  const bool serverPaints = background_.paintsBlack();
  for (const SDL_Rect& bar : bars) {
    if (bar.w <= 0 || bar.h <= 0) continue;
    if (serverPaints) {
      background_.clear({bar.x, bar.y, bar.w, bar.h});
    } else {
      SDL_FillRect(surface, &bar, SDL_MapRGB(surface->format, 0, 0, 0));
      updates_.push_back(bar);
    }
  }
  if (serverPaints) background_.flush();
  if (p.empty()) return;
  copyArea(surface, picture, {0, 0, p.width, p.height});
  updates_.push_back({p.x, p.y, p.width, p.height});
}

const std::vector<PixelRect>& SurfacePresenter::areasTo(int source, const ScaledPage& picture, bool framesFrozen) {
  const bool lasting = framesFrozen && shownFrozen_ && source != kDisplayPage && shownSource_ > 0;
  if (!lasting) {
    areas_.clear();
    changedAreas(shown_, picture.page(), pictures_.scaler(), areas_);
    return areas_;
  }
  const auto from = static_cast<std::size_t>(shownSource_);
  const auto to = static_cast<std::size_t>(source);
  if (!known_[from][to]) {
    transitions_[from][to].clear();
    changedAreas(shown_, picture.page(), pictures_.scaler(), transitions_[from][to]);
    known_[from][to] = true;
  }
  return transitions_[from][to];
}

void SurfacePresenter::present(const DisplaySurface& display, bool framesFrozen) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  if (surface != surface_ || surface->w != surfaceWidth_ || surface->h != surfaceHeight_) whole_ = true;
  surface_ = surface;
  surfaceWidth_ = surface->w;
  surfaceHeight_ = surface->h;
  if (pictures_.fit(placePicture(surface->w, surface->h, scaling_))) {
    whole_ = true;
    known_ = {};
  }
  const int source = pictures_.sourceOf(display);
  const ScaledPage& picture = pictures_.inStep(source, display, framesFrozen);

  updates_.clear();
  if (whole_) {
    drawWhole(surface, picture);
  } else if (source != shownSource_ || picture.page() != shown_) {
    const PixelRect& place = pictures_.placement().place;
    for (const PixelRect& area : areasTo(source, picture, framesFrozen)) {
      if (area.empty()) continue;
      copyArea(surface, picture, area);
      updates_.push_back({place.x + area.x, place.y + area.y, area.width, area.height});
    }
  }
  if (!updates_.empty()) SDL_UpdateWindowSurfaceRects(window_, updates_.data(), static_cast<int>(updates_.size()));
  whole_ = false;
  shown_ = picture.page();
  shownSource_ = source;
  shownFrozen_ = framesFrozen;
}

}  // namespace lattice
