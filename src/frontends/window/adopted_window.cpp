#include "frontends/window/adopted_window.hpp"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdlib>

#include "frontends/window/window_id.hpp"

namespace lattice {

namespace {

// Xlib reports a request on a window that is gone through a process-wide
// handler whose default ends the process; each look-up puts this one in its
// place for the length of the request.
bool requestFailed = false;

extern "C" int recordRequestFailure(Display*, XErrorEvent*) {
  requestFailed = true;
  return 0;
}

struct WindowSize {
  int width = 0;
  int height = 0;
};

std::optional<WindowSize> sizeOf(Display* display, Window window) {
  requestFailed = false;
  const auto previous = XSetErrorHandler(recordRequestFailure);
  XWindowAttributes attributes{};
  const Status status = XGetWindowAttributes(display, window, &attributes);
  XSetErrorHandler(previous);
  if (status == 0 || requestFailed) return std::nullopt;
  return WindowSize{attributes.width, attributes.height};
}

}  // namespace

struct AdoptedWindow::Connection {
  Display* display = nullptr;
  ~Connection() {
    if (display) XCloseDisplay(display);
  }
};

std::unique_ptr<AdoptedWindow> AdoptedWindow::adopt(std::optional<unsigned long> id, std::string& error) {
  auto connection = std::make_unique<Connection>();
  connection->display = XOpenDisplay(nullptr);
  if (!connection->display) {
    error = "no X display to draw on (DISPLAY)";
    return nullptr;
  }
  if (!id) {
    if (const char* named = std::getenv("XSCREENSAVER_WINDOW")) {
      id = parseWindowId(named);
      if (!id) {
        error = std::string("XSCREENSAVER_WINDOW is not a window id: '") + named + "'";
        return nullptr;
      }
    } else {
      id = DefaultRootWindow(connection->display);
    }
  }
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
AdoptedWindow::~AdoptedWindow() { SDL_DestroyWindow(window_); }

bool AdoptedWindow::followSize() {
  const auto now = std::chrono::steady_clock::now();
  if (now < nextPoll_) return true;
  nextPoll_ = now + kPollInterval;
  const std::optional<WindowSize> size = sizeOf(connection_->display, id_);
  if (!size) return false;
  if (size->width == width_ && size->height == height_) return true;
  width_ = size->width;
  height_ = size->height;

  SDL_SysWMinfo info;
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
  XPutBackEvent(info.info.x11.display, &event);
  return true;
}

}  // namespace lattice
