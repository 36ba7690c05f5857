#pragma once
// The window's title. SDL hands a title to X through the C library's locale,
// which is "C" in this program, so that on X anything beyond ASCII would not
// reach _NET_WM_NAME; there it is set as the UTF-8 it is, and WM_NAME (for
// the window managers that read only that) gets the ASCII form.

#include <SDL_video.h>

#include <string>

namespace lattice {

void setWindowTitle(SDL_Window* window, const std::string& utf8Title, const std::string& asciiTitle);

}  // namespace lattice
