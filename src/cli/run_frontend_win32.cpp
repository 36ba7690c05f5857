// The frontends of the Windows build: the headless run, the export of GIF,
// WebP and PNG, and the Win32 window (the screensaver is a program of its
// own, lattice-cartoon.scr). The others are refused in one line, as a build
// without them refuses them elsewhere.

#include "cli/run_frontend.hpp"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "frontends/common/process/failure_report.hpp"
#include "frontends/export/export.hpp"
#include "frontends/headless/headless.hpp"
#include "frontends/win32_window/win32_window.hpp"

namespace lattice {

namespace {

int notInThisBuild(const char* what) {
  return reportFailure(std::string(what) + " is not in this build for Windows; try --headless");
}

}  // namespace

int runFrontend(const Options& options) {
  // The run's own output (a trace to "-", the run-time error's report) goes
  // out byte for byte: no line end becomes CR LF on the way.
  std::fflush(stdout);
  _setmode(_fileno(stdout), _O_BINARY);
  switch (options.frontend) {
    case FrontendChoice::Headless:
      return runHeadless(options.headless);
    case FrontendChoice::Export:
      // The MP4 encoder (FFmpeg) is not built for Windows.
      if (exportFormatOf(options.exportSettings.path) == ExportFormat::Mp4)
        return reportFailure("an .mp4 is not made by the Windows build; export a .gif, .webp or .png");
      return runExport(options.exportSettings);
    case FrontendChoice::Terminal:
      return notInThisBuild("the terminal");
    case FrontendChoice::Screensaver:
      return notInThisBuild("the screensaver (--root, --window-id)");
    case FrontendChoice::Window:
    case FrontendChoice::Automatic:
      break;
  }
  // Windows always has a desktop to open a window on.
  return runWin32Window(options.pace, options.scaling);
}

}  // namespace lattice
