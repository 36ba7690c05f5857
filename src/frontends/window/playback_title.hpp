#pragma once
// The window's title in playback: the current frameDelay.

#include <string>

#include "platform/numeric.hpp"

namespace lattice {

// "lattice - frameDelay 1.4375", the value exactly as the program holds it.
std::string playbackTitle(Single frameDelay);

}  // namespace lattice
