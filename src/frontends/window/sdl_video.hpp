#pragma once
// SDL's video subsystem and the objects it hands out, owned for the length of
// a run, and the one-line message of a run that cannot start.

#include <SDL.h>

namespace lattice {

class SdlVideo {
 public:
  SdlVideo() : ok_(SDL_Init(SDL_INIT_VIDEO) == 0) {}
  ~SdlVideo() { SDL_Quit(); }
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

struct WindowDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct RendererDeleter {
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};

// Says on standard error what could not be done, with SDL's reason, and
// returns the exit status of that failure, 2.
int reportSdlFailure(const char* what);

}  // namespace lattice
