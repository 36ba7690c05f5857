#pragma once
// SDL's video subsystem, with the X session it starts in, and the objects it
// hands out, owned for the length of a run, and the one-line message of a
// run that cannot start.

#include <SDL.h>

#include "frontends/window/x_session.hpp"

namespace lattice {

class SdlVideo {
 public:
  SdlVideo() : ok_(SDL_Init(SDL_INIT_VIDEO) == 0) {}
  // Without its X server, SDL's closing would wait for it, or fail loudly
  // on a connection of its own that saw no error yet.
  ~SdlVideo() {
    x_.stop();
    if (!XSession::lost()) SDL_Quit();
  }
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
  bool ok() const { return ok_; }
  XSession& xSession() { return x_; }

 private:
  XSession x_;  // before SDL starts
  bool ok_;
};

// Without its X server SDL would wait for ever for the window to go: the
// process is ending, and the system takes back what is left. A server that
// was stopped when the run ended is found out here, before SDL asks it
// anything.
struct WindowDeleter {
  void operator()(SDL_Window* window) const {
    if (XSession::stillThere()) SDL_DestroyWindow(window);
  }
};

// Says on standard error what could not be done, with SDL's reason, and
// returns the exit status of that failure, 2.
int reportSdlFailure(const char* what);

}  // namespace lattice
