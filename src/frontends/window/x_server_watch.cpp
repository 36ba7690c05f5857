#include "frontends/window/x_server_watch.hpp"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>

#include "frontends/common/stop_signals.hpp"

namespace lattice {

namespace {

std::atomic<bool> serverLost{false};
Display* watchedDisplay = nullptr;
Window watchedWindow = 0;
XErrorHandler previousErrorHandler = nullptr;

// The watchdog's look: the run ends within two looks of a stop signal.
constexpr std::chrono::milliseconds kWatchdogLook{200};

// Errors about our window mean another client destroyed it; others are
// Xlib's to report, as before.
int onError(Display* display, XErrorEvent* error) {
  if (error->resourceid == watchedWindow || serverLost) {
    serverLost = true;
    return 0;
  }
  return previousErrorHandler ? previousErrorHandler(display, error) : 0;
}

int onIoError(Display*) {
  serverLost = true;
  return 0;
}

void onIoErrorExit(Display*, void*) { serverLost = true; }

}  // namespace

void XServerWatch::handleErrors() {
  if (!previousErrorHandler) previousErrorHandler = XSetErrorHandler(onError);
}

void XServerWatch::watch(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  watchedDisplay = info.info.x11.display;
  watchedWindow = info.info.x11.window;
  XSetIOErrorHandler(onIoError);
  XSetIOErrorExitHandler(watchedDisplay, onIoErrorExit, nullptr);
  thread_ = std::thread([this] { watchdog(); });
}

XServerWatch::~XServerWatch() {
  if (!thread_.joinable()) return;
  // Errors of the last requests (a window destroyed twice) come in here,
  // while our handler still takes them.
  stillThere();
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
  // SDL closes the connection next.
  watchedDisplay = nullptr;
  // The handlers stay: SDL's other connections to the same server, closed
  // last, would report its loss too.
}

bool XServerWatch::lost() { return serverLost; }

bool XServerWatch::stillThere() {
  if (watchedDisplay && !serverLost) XSync(watchedDisplay, False);
  return !serverLost;
}

void XServerWatch::watchdog() {
  const int connection = ConnectionNumber(watchedDisplay);
  int looksSinceSignal = 0;
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, kWatchdogLook, [this] { return stopping_; })) {
    if (StopSignals::received() == 0) continue;
    if (++looksSinceSignal == 2) shutdown(connection, SHUT_RDWR);
  }
}

}  // namespace lattice
