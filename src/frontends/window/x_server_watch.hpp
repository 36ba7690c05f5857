#pragma once
// The window's X server may go away under the program: the server killed,
// the connection closed by another client (`xdotool windowkill`), or the
// window destroyed by one. Xlib would print "X Error" or "X connection
// broken" and end the process with status 1; here the loss is noted
// silently, Xlib then fails every later call at once, and the run ends as
// it does when the window is closed, with status 0.
//
// A stopped server (SIGSTOP) blocks the program in Xlib, which waits for its
// replies whatever signal comes. So a watchdog thread looks, a few times a
// second, whether a stop signal has been waiting longer than a run takes to
// end after one; if so it shuts the connection down, which ends that wait
// as a lost server.
//
// Elsewhere than on X, nothing is done here.

#include <SDL_video.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace lattice {

class XServerWatch {
 public:
  // Takes X errors before SDL starts. SDL's own handler then passes errors
  // on to ours, and gives ours back when it closes its connections, where
  // one more error may come in: the wake-up SDL sends to its window on a
  // connection of its own when the window is closed during a wait, which
  // the server can take after the window is gone.
  static void handleErrors();

  XServerWatch() = default;
  // Takes pending X errors in, then stops the watchdog: before the
  // connection is closed. Once the server is lost, SDL must not be shut
  // down (SDL_Quit): its other connections would wait or fail.
  ~XServerWatch();
  XServerWatch(const XServerWatch&) = delete;
  XServerWatch& operator=(const XServerWatch&) = delete;

  // Watches the X connection of `window` (the one that stays).
  void watch(SDL_Window* window);

  // True once the server or the window has gone.
  static bool lost();

  // Waits until the server has handled every request so far, and says
  // whether it is still there. A stopped server holds this wait until the
  // watchdog, once a stop signal has come, cuts the connection. SDL's own
  // requests to a server cut off while it waited are not safe: SDL 2.26
  // hides a window after a failed XGetWindowAttributes by reading the
  // attributes it did not get, and may then wait for ever, at full speed,
  // for an event from the lost server.
  static bool stillThere();

 private:
  void watchdog();

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
};

}  // namespace lattice
