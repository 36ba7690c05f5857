/*
 * Draws through SDL in an X window that belongs to someone else, and keeps SDL informed of its
 * size. adopt() opens a separate X connection, settles which window to use, checks that it exists
 * and wraps it for SDL. followSize() is then meant to be called regularly: it asks for the size
 * over that connection and feeds a change into SDL's connection. XSession's state decides whether
 * clean-up may still talk to the server.
 */
#include "frontends/window/adopted_window.hpp"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdlib>

#include "frontends/window/window_settings.hpp"
#include "frontends/window/x_session.hpp"

namespace lattice {

namespace {

struct WindowSize {
  int width = 0;
  int height = 0;
};

// Nothing comes back when the request fails or the session counts as lost after it, so a size is
// used only if the server really answered.
std::optional<WindowSize> sizeOf(Display* display, Window window) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0 || XSession::lost()) return std::nullopt;
  return WindowSize{attributes.width, attributes.height};
}

}  // namespace

struct AdoptedWindow::Connection {
  Display* display = nullptr;
  // A connection lost, or cut by the watchdog from a stopped server, is
  // left to the system: closing it would wait for the server.
  ~Connection() {
    if (display && !XSession::lost()) XCloseDisplay(display);
  }
};

std::unique_ptr<AdoptedWindow> AdoptedWindow::adopt(std::optional<unsigned long> id, std::string& error) {
  // Held by a unique_ptr from the start, so the error returns below dispose of the connection too.
  auto connection = std::make_unique<Connection>();
  connection->display = XOpenDisplay(nullptr);
  if (!connection->display) {
    error = "no X display to draw on (DISPLAY)";
    return nullptr;
  }
  XSession::addConnection(connection->display);
  if (!id) {
    if (const char* named = std::getenv("XSCREENSAVER_WINDOW")) {
      id = parseWindowId(named);
      // A value that does not parse is an error, not a reason to fall back to the root window.
      if (!id) {
        error = std::string("XSCREENSAVER_WINDOW is not a window id: '") + named + "'";
        return nullptr;
      }
    } else {
      id = DefaultRootWindow(connection->display);
    }
  }
  XSession::watchWindow(*id);
  const std::optional<WindowSize> size = sizeOf(connection->display, *id);
  if (!size) {
    error = "there is no window " + std::to_string(*id);
    return nullptr;
  }
  SDL_Window* window = SDL_CreateWindowFrom(reinterpret_cast<const void*>(*id));
  if (!window) {
    error = std::string("SDL cannot draw in window ") + std::to_string(*id) + ": " + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<AdoptedWindow> adopted(new AdoptedWindow(std::move(connection), *id, window));
  adopted->width_ = size->width;
  adopted->height_ = size->height;
  return adopted;
}

AdoptedWindow::AdoptedWindow(std::unique_ptr<Connection> connection, unsigned long id, SDL_Window* window)
    : connection_(std::move(connection)), id_(id), window_(window) {}

// SDL leaves the window itself alone: it destroys only windows it made.
// Without its server, SDL's clean-up would wait for it.
AdoptedWindow::~AdoptedWindow() {
  // This body runs before the members are destroyed, so SDL lets go of the window first and the
  // connection is closed after it.
  if (XSession::stillThere()) SDL_DestroyWindow(window_);
}

bool AdoptedWindow::followSize() {
  if (XSession::lost()) return false;
  const auto now = std::chrono::steady_clock::now();
  // nextPoll_ starts at the clock's epoch, so the first call asks at once. Calls within the next
  // 200 ms answer true without a request.
  if (now < nextPoll_) return true;
  nextPoll_ = now + kPollInterval;
  const std::optional<WindowSize> size = sizeOf(connection_->display, id_);
  if (!size) return false;
  if (size->width == width_ && size->height == height_) return true;
  width_ = size->width;
  height_ = size->height;

  SDL_SysWMinfo info;
  // SDL requires the caller's version in the structure before it fills in the rest.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  XEvent event{};
  event.xconfigure.type = ConfigureNotify;
  event.xconfigure.send_event = True;  // coordinates as given, not to be translated
  event.xconfigure.display = info.info.x11.display;
  event.xconfigure.event = id_;
  event.xconfigure.window = id_;
  event.xconfigure.width = width_;
  event.xconfigure.height = height_;
  // Each connection has its own event queue, so the event goes to SDL's display, not to ours. It
  // is put at the head of that queue locally, without a trip to the server.
  XPutBackEvent(info.info.x11.display, &event);
  return true;
}

}  // namespace lattice
