#pragma once
// How the window is drawn. A GPU's renderer copies a texture for next to
// nothing, so it gets one texture per frame page (texture_presenter.hpp). A
// software OpenGL rasteriser (Mesa's llvmpipe on a machine without a GPU,
// or under Xvfb) would spend far more of our CPU on every frame than
// drawing into the window's surface ourselves, and putting on the screen
// only what changed (surface_presenter.hpp): that is taken instead, and is
// also what SDL_RENDER_DRIVER=software asks for. Any other renderer that
// SDL_RENDER_DRIVER names is used as it is, a software OpenGL included.

#include <SDL_video.h>

#include <memory>

#include "frontends/window/presenter.hpp"

namespace lattice {

// Returns nothing (SDL_GetError() tells why) when the window cannot be drawn.
std::unique_ptr<Presenter> makePresenter(SDL_Window* window, Scaling scaling);

}  // namespace lattice
