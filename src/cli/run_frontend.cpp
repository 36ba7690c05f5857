#include "cli/run_frontend.hpp"

#include <cstdio>
#include <string>

#include "frontends/common/console.hpp"
#include "frontends/export/export.hpp"
#include "frontends/headless/headless.hpp"
#include "frontends/terminal/terminal_frontend.hpp"
#include "frontends/window/window.hpp"

namespace lattice {

namespace {

int noDisplay(const std::string& reason) {
  std::fprintf(stderr, "lattice: no display to open a window on (%s); try --terminal or --headless\n", reason.c_str());
  return 2;
}

}  // namespace

int runFrontend(const Options& options) {
  const PaceSettings pace{options.speed, options.fastDrawing};
  switch (options.frontend) {
    case FrontendChoice::Headless:
      return runHeadless({options.keys, options.dumpPagesPath, options.tracePlotsPath});
    case FrontendChoice::Window: {
      std::string reason;
      if (const auto status = runWindow(pace, options.scaling, reason)) return *status;
      return noDisplay(reason);
    }
    case FrontendChoice::Terminal:
      return runTerminal(pace);
    case FrontendChoice::Export:
      return runExport({*options.exportPath, options.keys, options.scale, options.frames, options.every, options.page});
    case FrontendChoice::Automatic:
      break;
  }
  // A window where there is a display, else the terminal we were started in.
  std::string reason;
  if (const auto status = runWindow(pace, options.scaling, reason)) return *status;
  if (TerminalConsole::standardOutputIsTerminal()) return runTerminal(pace);
  return noDisplay(reason);
}

}  // namespace lattice
