#pragma once
// The window title: how far the build-up has got, then the playback's
// current frameDelay (which the arrow keys double and halve).

#include <cstdint>
#include <string>

#include "platform/numeric.hpp"

namespace lattice {

// "lattice - drawing 37%": whole percent of the scene's commits, rounded down,
// so 100% shows only when the scene is complete.
std::string buildUpTitle(std::uint64_t commitsDone);
// "lattice - frameDelay 1.4375", the value exactly as the program holds it.
std::string playbackTitle(Single frameDelay);

}  // namespace lattice
