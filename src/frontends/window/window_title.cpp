/*
 * Titles a window through SDL alone, or on X through SDL and then a direct property write.
 */
#include "frontends/window/window_title.hpp"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace lattice {

void setWindowTitle(SDL_Window* window, const std::string& utf8Title, const std::string& asciiTitle) {
  SDL_SysWMinfo info;
  // SDL reads this version before it fills info.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    SDL_SetWindowTitle(window, utf8Title.c_str());
    return;
  }
  // This goes first, since SDL writes _NET_WM_NAME too and would overwrite the UTF-8 title.
  SDL_SetWindowTitle(window, asciiTitle.c_str());
  Display* display = info.info.x11.display;
  XChangeProperty(display, info.info.x11.window, XInternAtom(display, "_NET_WM_NAME", False),
                  XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8Title.data()), static_cast<int>(utf8Title.size()));
}

}  // namespace lattice
