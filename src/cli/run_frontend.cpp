#include "cli/run_frontend.hpp"

#include <cstdlib>
#include <string>

#include "frontends/common/console/console.hpp"
#include "frontends/common/process/command_name.hpp"
#include "frontends/common/process/failure_report.hpp"
#include "frontends/common/process/optional_part.hpp"
#include "frontends/export/export.hpp"
#include "frontends/headless/headless.hpp"
#include "frontends/terminal/terminal_frontend.hpp"
#include "frontends/window/window_part.hpp"

namespace lattice {

namespace {

int noDisplay(const std::string& reason) {
  return reportFailure("no display to open a window on (" + reason + "); try --terminal or --headless");
}

// The window part, loaded for a run that opens a window or draws in one;
// nullptr, the problem said in one line, when it cannot be.
const WindowPart* windowPart(const char* need) {
  PartProblem problem;
  const WindowPart* part = loadPart<WindowPart>(kWindowPartName, problem);
  if (!part) reportFailure(partMissing(need, kWindowPartName, kCommandName, problem));
  return part;
}

std::optional<int> runWindowPart(const Options& options, std::string& noDisplayReason) {
  const WindowPart* part = windowPart("a window");
  if (!part) return 2;
  return part->runWindow(options.pace, options.scaling, noDisplayReason);
}

int runScreensaverPart(const Options& options) {
  const WindowPart* part = windowPart("the screensaver");
  return part ? part->runScreensaver(options.pace, options.screensaver) : 2;
}

}  // namespace

int runFrontend(const Options& options) {
  switch (options.frontend) {
    case FrontendChoice::Headless:
      return runHeadless(options.headless);
    case FrontendChoice::Window: {
      std::string reason;
      if (const auto status = runWindowPart(options, reason)) return *status;
      return noDisplay(reason);
    }
    case FrontendChoice::Terminal:
      return runTerminal(options.pace, options.graphics);
    case FrontendChoice::Export:
      return runExport(options.exportSettings);
    case FrontendChoice::Screensaver:
      return runScreensaverPart(options);
    case FrontendChoice::Automatic:
      break;
  }
  // XScreenSaver runs its hacks with the window to draw in named here.
  if (std::getenv("XSCREENSAVER_WINDOW")) return runScreensaverPart(options);
  // A window where there is a display, else the terminal we were started in.
  // Where nothing names a display (nor a video driver the user chose), no
  // window can open: the window part is not even loaded.
  std::string reason = "neither DISPLAY nor WAYLAND_DISPLAY is set";
  if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER")) {
    if (const auto status = runWindowPart(options, reason)) return *status;
  }
  if (TerminalConsole::standardOutputIsTerminal()) return runTerminal(options.pace, options.graphics);
  return noDisplay(reason);
}

}  // namespace lattice
