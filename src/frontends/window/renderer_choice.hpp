#pragma once
// The renderer of the window. A GPU's renderer does the one-to-one copy of
// the picture for next to nothing; a software OpenGL rasteriser (Mesa's
// llvmpipe on a machine without a GPU, or under Xvfb) spends several times
// the CPU of SDL's own software renderer on the same copy, so that one is
// taken instead.

#include <SDL_render.h>

namespace lattice {

// Returns nothing (SDL_GetError() tells why) when no renderer can be made.
SDL_Renderer* makeRenderer(SDL_Window* window);

}  // namespace lattice
