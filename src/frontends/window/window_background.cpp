/*
 * Has the X server paint parts of the window black through its background colour. Off X11, or when
 * a query fails, the constructor returns before display_ is set, and clear() and flush() do
 * nothing without it.
 */
#include "frontends/window/window_background.hpp"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace lattice {

WindowBackground::WindowBackground(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL checks this version, so it must be set before the query.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, info.info.x11.window, &attributes)) return;
  // On a visual with an alpha channel, black must also be opaque.
  const unsigned long black = attributes.depth == 32 ? 0xFF000000ul : BlackPixelOfScreen(attributes.screen);
  XSetWindowBackground(display, info.info.x11.window, black);
  display_ = display;
  window_ = info.info.x11.window;
}

void WindowBackground::clear(const PixelRect& area) const {
  if (!display_) return;
  // Xlib takes a width or height of 0 as reaching to the window's edge.
  XClearArea(static_cast<Display*>(display_), window_, area.x, area.y, static_cast<unsigned>(area.width),
             static_cast<unsigned>(area.height), False);
}

void WindowBackground::flush() const {
  if (display_) XFlush(static_cast<Display*>(display_));
}

}  // namespace lattice
