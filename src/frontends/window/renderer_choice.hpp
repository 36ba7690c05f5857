#pragma once
// How the window is drawn. A GPU's renderer copies a texture for next to
// nothing, so it gets one texture per frame page (texture_presenter.hpp). A
// software OpenGL rasteriser (Mesa's llvmpipe on a machine without a GPU,
// or under Xvfb) would spend far more of our CPU on every frame than the X
// server copying pictures it keeps (pixmap_presenter.hpp): that is taken
// instead, or, where the server does not take our pixels as they are, the
// window's own surface with only what changed put on the screen
// (surface_presenter.hpp). An X server that offers no direct rendering
// has no GPU for us: OpenGL is then not even tried, since the rasteriser it
// loads (a large library and a thread per core) would stay in the process
// for the whole run. SDL_RENDER_DRIVER=software asks for the
// surface; any other renderer it names is used as it is, a software OpenGL
// included.

#include <SDL_video.h>

#include <memory>

#include "frontends/window/presenter.hpp"

namespace lattice {

// Returns nothing (SDL_GetError() tells why) when the window cannot be drawn.
std::unique_ptr<Presenter> makePresenter(SDL_Window* window, Scaling scaling);

// The same without a renderer, for a window that cannot take one (another
// client's): pixmaps, else the window's surface.
std::unique_ptr<Presenter> makePresenterWithoutRenderer(SDL_Window* window, Scaling scaling);

}  // namespace lattice
