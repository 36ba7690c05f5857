#include "frontends/window/adopted_window.hpp"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "frontends/common/command_name.hpp"
#include "frontends/window/window_id.hpp"

namespace lattice {

namespace {

// Xlib reports a failed request through a process-wide handler whose default
// ends the process with status 1. An adopted window can go at any moment:
// XScreenSaver destroys its window when the screen unblanks, which may come
// before our SIGTERM is handled, and the next picture put into the window
// fails. While a window is adopted, and until the process ends (the requests
// of SDL's clean-up can fail the same way), this handler takes the default's
// place: it notes the failure, and the run ends at its next look at the
// window. A failure that is not about the window is said on standard error.
std::atomic<unsigned long> adoptedId{0};
std::atomic<bool> requestFailed{false};

extern "C" int noteRequestFailure(Display* display, XErrorEvent* error) {
  requestFailed = true;
  if (error->resourceid != adoptedId) {
    char text[160] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "%s: X request %d failed: %s\n", kCommandName, error->request_code, text);
  }
  return 0;
}

struct WindowSize {
  int width = 0;
  int height = 0;
};

std::optional<WindowSize> sizeOf(Display* display, Window window) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0 || requestFailed) return std::nullopt;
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
  adoptedId = *id;
  requestFailed = false;
  XSetErrorHandler(noteRequestFailure);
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
  if (requestFailed) return false;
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
