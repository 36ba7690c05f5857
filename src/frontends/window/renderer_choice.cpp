#include "frontends/window/renderer_choice.hpp"

#include <SDL_hints.h>
#include <SDL_render.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstring>
#include <string_view>

#include "frontends/window/pixmap_presenter.hpp"
#include "frontends/window/surface_presenter.hpp"
#include "frontends/window/texture_presenter.hpp"

namespace lattice {

namespace {

// OpenGL reaches a GPU on an X server only through direct rendering, and
// the server offers that with one of these extensions: DRI3 or DRI2 for
// the open drivers (Mesa's loader looks for them in that order), NV-GLX
// for NVIDIA's own. Without any, OpenGL there is a software rasteriser
// (Xvfb, a forwarded connection, a machine without a GPU), and there is
// no need to load it to see that: it would stay mapped in the process,
// its threads running, for the rest of the run.
bool xServerOffersDirectRendering(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  int count = 0;
  char** names = XListExtensions(info.info.x11.display, &count);
  bool offered = false;
  for (int i = 0; i < count && !offered; ++i)
    for (std::string_view direct : {"DRI3", "DRI2", "NV-GLX"}) offered = offered || names[i] == direct;
  if (names) XFreeExtensionList(names);
  return offered;
}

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
  if (!asked && !xServerOffersDirectRendering(window)) return makePresenterWithoutRenderer(window, scaling);
  // Vsync keeps frames tear-free where the driver offers it; the pace never
  // depends on it.
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (renderer && (asked || !rasterisesInSoftware(renderer)))
    return std::make_unique<TexturePresenter>(renderer, scaling);
  if (!renderer) return makePresenterWithoutRenderer(window, scaling);
  // A renderer that rasterises on the CPU comes last: the pixmaps or the
  // window's surface do its work for less. But on Wayland without a GPU,
  // SDL gives the window no surface, and it is the one way left.
  SDL_DestroyRenderer(renderer);
  if (auto presenter = makePresenterWithoutRenderer(window, scaling)) return presenter;
  renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer) return nullptr;
  return std::make_unique<TexturePresenter>(renderer, scaling);
}

std::unique_ptr<Presenter> makePresenterWithoutRenderer(SDL_Window* window, Scaling scaling) {
  if (auto pixmaps = PixmapPresenter::make(window, scaling)) return pixmaps;
  return surfacePresenter(window, scaling);
}

}  // namespace lattice
