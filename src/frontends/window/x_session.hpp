#pragma once
// The program's X session, which the window and the screensaver both start
// from. The X server may go away under the program: the server killed, the
// connection closed by another client (`xdotool windowkill`), or the window
// destroyed by one (XScreenSaver destroys its window when the screen
// unblanks, which may come before our SIGTERM is handled). Xlib would print
// "X Error" or "X connection broken" and end the process with status 1;
// here the loss is noted silently, Xlib then fails every later call at
// once, nothing of ours asks X anything more, and the run ends as it does
// when the window is closed, with status 0. A failed request that is not
// about the window means the window cannot be drawn in: it is said in a
// line on standard error, and ends the run with status 2.
//
// A stopped server (SIGSTOP) blocks the program in Xlib, which waits for its
// replies whatever signal comes. So a watchdog thread looks, a few times a
// second, whether a stop signal has been waiting longer than a run takes to
// end after one; if so it shuts our connections down, which ends that wait
// as a lost server.
//
// Elsewhere than on X, nothing is done here.

#include <SDL_video.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace lattice {

// The exit status of a run whose window could not be drawn in.
inline constexpr int kCannotDrawStatus = 2;

class XSession {
 public:
  // Takes X errors and the loss of a connection, before SDL starts: SDL
  // passes errors on to the handler it found, and puts it back when it
  // closes its connections, where errors still queued come in (the
  // wake-up SDL sends to its window on a connection of its own when the
  // window is closed during a wait, which the server can take after the
  // window is gone). Only one session may exist at a time.
  XSession();
  ~XSession() { stop(); }
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  // A connection of our own besides SDL's (Display*, the adopted window's):
  // its loss is the server's too, and the watchdog cuts it as well.
  static void addConnection(void* display);
  // The X window whose errors mean it has gone (before SDL adopts it).
  static void watchWindow(unsigned long window);

  // Watches `window`, the one that stays, and its connection, and starts
  // the watchdog. False, with the reason in `error`, when the watchdog
  // cannot start (a limit on the user's processes): the run cannot be
  // ended safely then, and does not begin.
  bool watch(SDL_Window* window, std::string& error);

  // Takes pending X errors in, then stops the watchdog: before the
  // connections are closed. Once the server is lost, SDL must not be shut
  // down (SDL_Quit): its other connections would wait or fail.
  void stop();

  // True once the server or the window has gone, or a request failed.
  static bool lost();
  // True once a request failed that was not about the window: the run's
  // exit status is then 2.
  static bool failed();

  // Waits until the server has sent something (an event, an error), a
  // stop signal has come or `deadline` has passed, without reading the
  // connection: Xlib tries a read at every flush and every look at its
  // queue, which fails while the server has sent nothing. True when there
  // is something to read; nothing, at once, when no window is watched (the
  // caller waits its own way). What is to go out must have been flushed:
  // the presenters and SDL flush what they draw.
  static std::optional<bool> waitForServer(std::chrono::steady_clock::time_point deadline);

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
