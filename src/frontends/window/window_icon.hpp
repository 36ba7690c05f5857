#pragma once
// The window's icon for the window manager, its task bar and its window
// switcher: the desktop icons in every size installed, so that each picks
// the size it shows rather than scaling one. On X, as _NET_WM_ICON; SDL's
// own icon call would give it one size only. Elsewhere than on X, nothing is
// done here.

#include <SDL_video.h>

namespace lattice {

// Before the window is first shown, so that the window manager has the icon
// when it maps it.
void setWindowIcon(SDL_Window* window);

}  // namespace lattice
