/*
 * Joins the caller's phrase and SDL's current error into one reported failure message.
 */
#include "frontends/window/sdl_video.hpp"

#include <string>

#include "frontends/common/process/failure_report.hpp"

namespace lattice {

int reportSdlFailure(const char* what) { return reportFailure(std::string("cannot ") + what + ": " + SDL_GetError()); }

}  // namespace lattice
