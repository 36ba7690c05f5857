/*
 * Passes the program's calls on to the window's host, and ends the run by throwing ProgramEnd when
 * the adopted window can't be followed or playback has lasted long enough.
 */
#include "frontends/window/screensaver_host.hpp"

#include "platform/program_end.hpp"

namespace lattice {

void ScreensaverHost::followWindow() {
  if (!adopted_.followSize()) throw ProgramEnd{};
}

void ScreensaverHost::collectKeys(TypeAheadBuffer& buffer, std::uint64_t pollNumber) {
  followWindow();
  window_.collectKeys(buffer, pollNumber);
}

void ScreensaverHost::stepCommitted(std::uint64_t commitNumber) { window_.stepCommitted(commitNumber); }

bool ScreensaverHost::playbackStarting() {
  playbackStart_ = Clock::now();
  return window_.playbackStarting();
}

void ScreensaverHost::frameShown(Single frameDelay) {
  window_.frameShown(frameDelay);
  if (Clock::now() - playbackStart_ < restartAfter_) return;
  // Set before the throw, because followWindow() throws the same ProgramEnd and leaves this false.
  restartDue_ = true;
  throw ProgramEnd{};
}

void ScreensaverHost::waitPasses(double passes) { window_.waitPasses(passes); }

}  // namespace lattice
