// The complete scene drawn headless, for builds without the lattice program
// (a cross-build has no frontends): takes the program's own
// `--headless --dump-pages PAGES --trace-plots PLOTS` and writes both files,
// so that its output can be compared with the program's on another machine.

#include <cstdio>
#include <string_view>

#include "frontends/headless/headless.hpp"

int main(int argc, char** argv) {
  lattice::HeadlessOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--headless") continue;
    if (i + 1 < argc && argument == "--dump-pages") {
      options.dumpPagesPath = argv[++i];
    } else if (i + 1 < argc && argument == "--trace-plots") {
      options.tracePlotsPath = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s --headless --dump-pages PAGES --trace-plots PLOTS\n", argv[0]);
      return 2;
    }
  }
  if (!options.dumpPagesPath) {
    std::fprintf(stderr, "%s: --dump-pages is needed: the run ends when the pages are written\n", argv[0]);
    return 2;
  }
  return lattice::runHeadless(options);
}
