#pragma once
// The title of a run someone watches (the window's, the web page's): how
// far the build-up has got, then the playback's current frameDelay (which
// the arrow keys double and halve).

#include <cstdint>
#include <string>
#include <string_view>

namespace lattice {

// Whole percent of the scene's commits, rounded down, so that 100 shows
// only when the scene is complete.
int buildUpPercent(std::uint64_t commitsDone);
// "lattice - drawing 37%".
std::string buildUpTitle(std::uint64_t commitsDone);
// The playback's title is this and the frameDelay, exactly as the program
// holds it: "lattice - frameDelay 1.4375" (the window's playback_title.hpp;
// the web page has the browser write the number).
inline constexpr std::string_view kPlaybackTitleStart = "lattice - frameDelay ";

}  // namespace lattice
