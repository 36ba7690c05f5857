#include "frontends/window/sdl_video.hpp"

#include <cstdio>

#include "frontends/common/command_name.hpp"

namespace lattice {

int reportSdlFailure(const char* what) {
  std::fprintf(stderr, "%s: cannot %s: %s\n", kCommandName, what, SDL_GetError());
  return 2;
}

}  // namespace lattice
