#include "frontends/window/renderer_choice.hpp"

#include <SDL_hints.h>
#include <SDL_video.h>

#include <cstring>
#include <string_view>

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

int softwareDriverIndex() {
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info{};
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "software") == 0) return i;
  }
  return -1;
}

}  // namespace

SDL_Renderer* makeRenderer(SDL_Window* window) {
  // Vsync keeps frames tear-free where the driver offers it; the pace never
  // depends on it.
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
  if (!renderer || !rasterisesInSoftware(renderer)) return renderer;

  const int software = softwareDriverIndex();
  if (software < 0) return renderer;
  SDL_DestroyRenderer(renderer);
  // The software renderer draws into the window's surface; SDL would put
  // that surface on the screen through OpenGL again unless told not to.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(window, software, 0);
}

}  // namespace lattice
