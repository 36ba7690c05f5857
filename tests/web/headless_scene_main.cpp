// The headless run for Node.js, where there is no lattice program (the web
// build has only the core and the shared frontend code): takes the
// program's own `--headless --dump-pages PAGES --trace-plots PLOTS
// [--keys SCRIPT]` and writes both files, so that the WebAssembly build's
// drawing can be compared with the x86-64 program's.

#include <cstdio>
#include <string_view>

#include "frontends/common/hosts/key_script.hpp"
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
    } else if (i + 1 < argc && argument == "--keys") {
      const lattice::KeyScriptResult script = lattice::parseKeyScript(argv[++i]);
      if (!script.error.empty()) {
        std::fprintf(stderr, "%s: %s\n", argv[0], script.error.c_str());
        return 2;
      }
      options.keys = script.keys;
    } else {
      std::fprintf(stderr, "usage: %s --headless --dump-pages PAGES --trace-plots PLOTS [--keys SCRIPT]\n", argv[0]);
      return 2;
    }
  }
  if (!options.dumpPagesPath) {
    std::fprintf(stderr, "%s: --dump-pages is needed: the run ends when the pages are written\n", argv[0]);
    return 2;
  }
  return lattice::runHeadless(options);
}
