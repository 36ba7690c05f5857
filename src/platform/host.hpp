#pragma once
// Everything the program needs from the machine it runs on, as one interface
// that each frontend (the window, the screensaver, the terminal, the web
// page, the headless run, the export) implements: the start-up text screen,
// the keyboard feed, the real-time cost of the modelled operations, standard
// output and the console of the error report.
//
// The one exception that may leave any of these calls is ProgramEnd
// (program_end.hpp), which ends the run at once; programEnded() is still
// called after it. A host that wants the run to start over (the
// screensaver) ends it with ProgramEnd and starts another. Nothing else may
// be thrown through the program: it would skip programEnded().

#include <cstdint>
#include <string_view>

#include "platform/display_surface.hpp"
#include "platform/keyboard.hpp"
#include "platform/text_screen.hpp"

namespace lattice {

class Host : public TextScreen, public KeyFeed {
 public:
  // The program is about to run on this host: its display exists and holds
  // the text mode, its type-ahead buffer is empty. This is how a host meets
  // the program it serves: one that shows the pages keeps the display (and
  // may observe it), one that takes keys as they come keeps the buffer to
  // put them in. Both live until programEnded() has returned.
  virtual void programStarting(DisplaySurface& /*display*/, TypeAheadBuffer& /*typeAhead*/) {}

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
