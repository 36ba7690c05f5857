// lattice-cartoon: parses the command line and hands over to the chosen frontend.

#include <cstdio>
#include <string>
#include <vector>

#include "cli/options.hpp"
#include "cli/run_frontend.hpp"
#include "frontends/common/command_name.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const lattice::ParsedOptions parsed = lattice::parseOptions(arguments);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "%s: %s\n", lattice::kCommandName, parsed.error.c_str());
    return 2;
  }
  if (parsed.options.showHelp) {
    std::fputs(lattice::helpText().c_str(), stdout);
    return 0;
  }
  if (parsed.options.showVersion) {
    std::fputs(lattice::versionText().c_str(), stdout);
    return 0;
  }
  return lattice::runFrontend(parsed.options);
}
