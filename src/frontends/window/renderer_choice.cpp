#include "frontends/window/renderer_choice.hpp"

#include <SDL_hints.h>
#include <SDL_render.h>

#include <cstring>
#include <string_view>

#include "frontends/window/pixmap_presenter.hpp"
#include "frontends/window/surface_presenter.hpp"
#include "frontends/window/texture_presenter.hpp"

namespace lattice {

namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER, the same in OpenGL and OpenGL ES

bool rasterisesInSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  if (!name) return false;
  const std::string_view text(reinterpret_cast<const char*>(name));
  for (std::string_view software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
    if (text.find(software) != std::string_view::npos) return true;
  return false;
}

std::unique_ptr<Presenter> surfacePresenter(SDL_Window* window, Scaling scaling) {
  // The window's surface is memory of ours that goes to the screen as it
  // is; SDL would otherwise put it there through OpenGL again.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!SDL_GetWindowSurface(window)) return nullptr;
  return std::make_unique<SurfacePresenter>(window, scaling);
}

}  // namespace

std::unique_ptr<Presenter> makePresenter(SDL_Window* window, Scaling scaling) {
  const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const char* asked = hint && *hint ? hint : nullptr;
  if (asked && SDL_strcasecmp(asked, "software") == 0) return surfacePresenter(window, scaling);
  // Vsync keeps frames tear-free where the driver offers it; the pace never
  // depends on it.
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (renderer && (asked || !rasterisesInSoftware(renderer)))
    return std::make_unique<TexturePresenter>(renderer, scaling);
  if (renderer) SDL_DestroyRenderer(renderer);
  return makePresenterWithoutRenderer(window, scaling);
}

std::unique_ptr<Presenter> makePresenterWithoutRenderer(SDL_Window* window, Scaling scaling) {
  if (auto pixmaps = PixmapPresenter::make(window, scaling)) return pixmaps;
  return surfacePresenter(window, scaling);
}

}  // namespace lattice
