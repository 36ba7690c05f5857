#include "cli/run_frontend.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "frontends/common/failure_report.hpp"
#include "frontends/common/console.hpp"
#include "frontends/export/export.hpp"
#include "frontends/headless/headless.hpp"
#include "frontends/terminal/terminal_frontend.hpp"
#include "frontends/window/screensaver.hpp"
#include "frontends/window/window.hpp"

namespace lattice {

namespace {

int noDisplay(const std::string& reason) {
  return reportFailure("no display to open a window on (" + reason + "); try --terminal or --headless");
}

}  // namespace

int runFrontend(const Options& options) {
  const PaceSettings pace{options.speed, options.fastDrawing};
  switch (options.frontend) {
    case FrontendChoice::Headless:
      return runHeadless({options.keys, options.dumpPagesPath, options.tracePlotsPath});
    case FrontendChoice::Window: {
      std::string reason;
      if (const auto status = runWindow(pace, reason)) return *status;
      return noDisplay(reason);
    }
    case FrontendChoice::Terminal:
      return runTerminal(pace);
    case FrontendChoice::Export:
      return runExport({*options.exportPath, options.keys, options.scale, options.frames, options.every, options.page,
                        options.seconds});
    case FrontendChoice::Screensaver: {
      ScreensaverSettings settings{options.windowId};
      if (options.restartMinutes) settings.restartMinutes = *options.restartMinutes;
      return runScreensaver(pace, settings);
    }
    case FrontendChoice::Automatic:
      break;
  }
  // XScreenSaver runs its hacks with the window to draw in named here.
  if (std::getenv("XSCREENSAVER_WINDOW")) return runScreensaver(pace, {});
  // A window where there is a display, else the terminal we were started in.
  std::string reason;
  if (const auto status = runWindow(pace, reason)) return *status;
  if (TerminalConsole::standardOutputIsTerminal()) return runTerminal(pace);
  return noDisplay(reason);
}

}  // namespace lattice
