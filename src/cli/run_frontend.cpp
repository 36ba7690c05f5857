#include "cli/run_frontend.hpp"

#include <cstdio>

#include "frontends/export/export.hpp"
#include "frontends/headless/headless.hpp"
#include "frontends/terminal/terminal_frontend.hpp"

namespace lattice {

namespace {

int unavailable(const char* what) {
  std::fprintf(stderr, "lattice: %s is not available in this build; try --headless\n", what);
  return 2;
}

}  // namespace

int runFrontend(const Options& options) {
  switch (options.frontend) {
    case FrontendChoice::Headless:
      return runHeadless({options.keys, options.dumpPagesPath, options.tracePlotsPath});
    case FrontendChoice::Window:
      return unavailable("the window");
    case FrontendChoice::Terminal:
      return runTerminal(options);
    case FrontendChoice::Export:
      return runExport(options);
    case FrontendChoice::Automatic:
      break;
  }
  return unavailable("the window");
}

}  // namespace lattice
