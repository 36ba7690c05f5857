#pragma once
// The Host of a run in a web page. Page 0 is drawn into the page's canvas
// when the program waits, keys come from the page's keydown events and its
// buttons, and the modelled pace of the window is slept through by
// suspending the program (Asyncify) until a timer at its deadline, so that
// the page stays responsive, nothing spins and a hidden tab, which waits to
// be shown, costs nothing.
//
// In a headless run (the page's test modes) there is no pace and no
// keyboard but the script, as in `lattice --headless`; a page dump hands the
// eight pages to the page when the drawing ends.

#include <cstdint>
#include <vector>

#include "app/program.hpp"
#include "frontends/common/hosts/key_script.hpp"
#include "frontends/common/hosts/paced_host.hpp"
#include "frontends/common/hosts/served_program.hpp"
#include "platform/host.hpp"

namespace lattice {

struct WebSettings {
  bool headless = false;   // no pace, no keyboard but the script
  bool dumpPages = false;  // headless: hand over the pages when the drawing ends
  PaceSettings pace;
  std::vector<ScriptedKey> keys;
};

class WebHost final : public PacedHost<Host>, public DisplayObserver {
 public:
  explicit WebHost(WebSettings settings);

  // Draws the program's page 0 into the canvas.
  void programStarting(DisplaySurface& display, TypeAheadBuffer& typeAhead) override;

  void printLine(std::string_view text) override;
  void clear() override;
  void collectKeys(TypeAheadBuffer& buffer, std::uint64_t pollNumber) override;

  bool playbackStarting() override;

  void writeStandardOutput(std::string_view text) override;

  void visualPageChanged() override;

 private:
  void commitShown(std::uint64_t commitNumber) override;
  void frameDelayShown(Single frameDelay) override;
  // Suspends the program until the deadline has come, presenting page 0 on
  // the way; a program that has run for long without a deadline in the
  // future (drawing at full speed) is suspended for the browser's turn.
  void sleepUntil(Clock::time_point deadline) override;

  WebSettings settings_;
  ScriptedKeyFeed script_;
  Clock::time_point lastResume_;
  ServedProgram program_;
};

}  // namespace lattice
