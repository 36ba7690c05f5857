#pragma once
// An X window that another client made, drawn in through SDL: XScreenSaver's
// window for its hack, the root window, or any window named by its id.
//
// SDL asks the X server for no events on a window it adopts, which suits a
// window we do not own (only one client may take button presses on it, and
// the root window's are the window manager's); so it never hears that the
// window was resized either. The size is polled instead, on a connection of
// our own, and a change is put into SDL's own event queue as the
// ConfigureNotify it would have had, so that SDL resizes its surface and the
// picture is laid out again exactly as in a window of our own.

#include <SDL_video.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace lattice {

class AdoptedWindow {
 public:
  // `id` nothing: XScreenSaver's window (XSCREENSAVER_WINDOW), else the root
  // window. Returns nothing, with the reason in `error`, when there is no X
  // display, the environment names no window or the window does not exist.
  static std::unique_ptr<AdoptedWindow> adopt(std::optional<unsigned long> id, std::string& error);
  ~AdoptedWindow();
  AdoptedWindow(const AdoptedWindow&) = delete;
  AdoptedWindow& operator=(const AdoptedWindow&) = delete;

  SDL_Window* window() const { return window_; }

  // Looks at the window's size at most every kPollInterval and hands SDL a
  // change. False once the window is gone, or a request to the X server
  // failed.
  bool followSize();

  static constexpr std::chrono::milliseconds kPollInterval{200};

 private:
  struct Connection;
  AdoptedWindow(std::unique_ptr<Connection> connection, unsigned long id, SDL_Window* window);

  std::unique_ptr<Connection> connection_;
  unsigned long id_;
  SDL_Window* window_;
  int width_ = 0;
  int height_ = 0;
  std::chrono::steady_clock::time_point nextPoll_{};
};

}  // namespace lattice
