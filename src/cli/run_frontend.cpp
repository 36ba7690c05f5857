#include "cli/run_frontend.hpp"

#include <cstdlib>
#include <string>

#include "frontends/common/console.hpp"
#include "frontends/common/failure_report.hpp"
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
  switch (options.frontend) {
    case FrontendChoice::Headless:
      return runHeadless(options.headless);
    case FrontendChoice::Window: {
      std::string reason;
      if (const auto status = runWindow(options.pace, options.scaling, reason)) return *status;
      return noDisplay(reason);
    }
    case FrontendChoice::Terminal:
      return runTerminal(options.pace, options.graphics);
    case FrontendChoice::Export:
      return runExport(options.exportSettings);
    case FrontendChoice::Screensaver:
      return runScreensaver(options.pace, options.screensaver);
    case FrontendChoice::Automatic:
      break;
  }
  // XScreenSaver runs its hacks with the window to draw in named here.
  if (std::getenv("XSCREENSAVER_WINDOW")) return runScreensaver(options.pace, options.screensaver);
  // A window where there is a display, else the terminal we were started in.
  std::string reason;
  if (const auto status = runWindow(options.pace, options.scaling, reason)) return *status;
  if (TerminalConsole::standardOutputIsTerminal()) return runTerminal(options.pace, options.graphics);
  return noDisplay(reason);
}

}  // namespace lattice
