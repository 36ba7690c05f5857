#pragma once
// Everything the program needs from the machine it runs on, as one interface
// that each frontend (window, terminal, headless, export) implements: the
// start-up text screen, the keyboard feed, the real-time cost of the modelled
// operations, standard output and the console of the error report.
//
// Any of these calls may throw ProgramEnd to end the run at once.

#include <cstdint>
#include <string_view>

#include "platform/display_surface.hpp"
#include "platform/keyboard.hpp"
#include "platform/text_screen.hpp"

namespace lattice {

class Host : public TextScreen, public KeyFeed {
 public:
  // The program is about to run: the display exists and holds the text mode.
  virtual void programStarting(const DisplaySurface& /*display*/) {}

  // Whether anything looks at the visual page between one step commit and
  // the next (a frontend that shows it, an observer that samples it). When
  // nothing does, a commit leaves out its copy onto the visual page, which
  // the next commit's copy would replace unseen; the last one is made when
  // playback begins.
  virtual bool watchesEveryStep() const { return true; }

  // Pacing. A step commit has just copied its page onto the visual page.
  virtual void stepCommitted(std::uint64_t /*commitNumber*/) {}
  // Playback begins; returning false ends the program there (a page dump).
  virtual bool playbackStarting() { return true; }
  // A playback frame has just copied its page onto the visual page.
  virtual void frameShown(Single /*frameDelay*/) {}
  // The wait of a playback frame: `passes` passes of the count-down, a whole
  // number of at least 1, exact up to the largest Single.
  virtual void waitPasses(double /*passes*/) {}

  // The run-time error report goes to standard output.
  virtual void writeStandardOutput(std::string_view text) = 0;
  // True when standard input and output are both the console, so that the
  // report asks for a key.
  virtual bool consoleIsInteractive() { return false; }
  // The short pause before the report's key is awaited.
  virtual void pauseBeforeKey() {}
  // Blocks until at least one key waits in the buffer.
  virtual void awaitKey(TypeAheadBuffer& /*buffer*/) {}

  // The last step of every ending: the text screen is back, blank.
  virtual void programEnded() {}
};

}  // namespace lattice
