#include "frontends/window/x_session.hpp"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>

#include "frontends/common/process/command_name.hpp"
#include "frontends/common/process/stop_signals.hpp"

namespace lattice {

namespace {

std::atomic<bool> serverLost{false};
std::atomic<bool> requestFailed{false};
std::atomic<bool> watching{false};
std::atomic<unsigned long> watchedWindow{0};
// SDL's connection of the watched window, and one of our own.
Display* sdlDisplay = nullptr;
Display* ownDisplay = nullptr;

// The watchdog's look: the run ends within two looks of a stop signal.
constexpr std::chrono::milliseconds kWatchdogLook{200};

void noteLoss() {
  serverLost = true;
  // Another client cutting our connection makes our next write to it
  // raise SIGPIPE, which is that loss and nothing else.
  StopSignals::forgetOwnBrokenPipe();
}

// Errors about our window mean another client destroyed it, and once the
// server is lost every request fails: those end the run silently. Until
// the window is watched, SDL is trying ways of drawing, and says itself
// which failed; any other error is a window that cannot be drawn in,
// worth a line.
extern "C" int onError(Display* display, XErrorEvent* error) {
  const bool aboutWindow = watchedWindow != 0 && error->resourceid == watchedWindow;
  if (!aboutWindow && !watching) return 0;
  if (!aboutWindow && !serverLost) {
    char text[160] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "%s: cannot draw in the window: X request %d failed: %s\n", kCommandName, error->request_code,
                 text);
    requestFailed = true;
  }
  serverLost = true;
  return 0;
}

extern "C" int onIoError(Display*) {
  noteLoss();
  return 0;
}

// Where Xlib would end the process after a lost connection.
extern "C" void onIoErrorExit(Display*, void*) { noteLoss(); }

void takeLossOf(Display* display) { XSetIOErrorExitHandler(display, onIoErrorExit, nullptr); }

}  // namespace

XSession::XSession() {
  serverLost = false;
  requestFailed = false;
  watching = false;
  watchedWindow = 0;
  XSetErrorHandler(onError);
  XSetIOErrorHandler(onIoError);
}

void XSession::addConnection(void* display) {
  ownDisplay = static_cast<Display*>(display);
  takeLossOf(ownDisplay);
}

void XSession::watchWindow(unsigned long window) { watchedWindow = window; }

void XSession::watch(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  sdlDisplay = info.info.x11.display;
  watchedWindow = info.info.x11.window;
  takeLossOf(sdlDisplay);
  watching = true;
  thread_ = std::thread([this] { watchdog(); });
}

void XSession::stop() {
  if (thread_.joinable()) {
    // Errors of the last requests (a window destroyed twice) come in here,
    // while our handler still takes them.
    stillThere();
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  // SDL closes its connection next.
  sdlDisplay = nullptr;
  ownDisplay = nullptr;
  // The handlers stay: SDL's other connections to the same server, closed
  // last, would report its loss too.
}

bool XSession::lost() { return serverLost; }

bool XSession::failed() { return requestFailed; }

std::optional<bool> XSession::waitForServer(std::chrono::steady_clock::time_point deadline) {
  if (!sdlDisplay) return std::nullopt;
  if (serverLost || XEventsQueued(sdlDisplay, QueuedAlready) > 0) return true;
  std::array<pollfd, 2> fds{{{ConnectionNumber(sdlDisplay), POLLIN, 0}, {StopSignals::wakeFd(), POLLIN, 0}}};
  const auto left = std::max(deadline - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration::zero());
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
  const timespec timeout{static_cast<time_t>(seconds.count()),
                         static_cast<long>(std::chrono::nanoseconds(left - seconds).count())};
  // Without a catcher (wakeFd -1) the stop signals are not ours to wait for.
  const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
  if (ppoll(fds.data(), count, &timeout, nullptr) <= 0) return false;
  if ((fds[1].revents & POLLIN) != 0) StopSignals::drainWake();
  return fds[0].revents != 0;
}

bool XSession::stillThere() {
  if (sdlDisplay && !serverLost) XSync(sdlDisplay, False);
  return !serverLost;
}

void XSession::watchdog() {
  std::array<int, 2> connections{ConnectionNumber(sdlDisplay), ownDisplay ? ConnectionNumber(ownDisplay) : -1};
  int looksSinceSignal = 0;
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, kWatchdogLook, [this] { return stopping_; })) {
    if (StopSignals::received() == 0) continue;
    if (++looksSinceSignal != 2) continue;
    for (const int connection : connections)
      if (connection >= 0) shutdown(connection, SHUT_RDWR);
  }
}

}  // namespace lattice
