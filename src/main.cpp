// lattice-cartoon: parses the command line and hands over to the chosen frontend.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/options.hpp"
#include "cli/run_frontend.hpp"
#include "frontends/common/outputs/standard_output.hpp"
#include "frontends/common/process/failure_report.hpp"

namespace {

// --help and --version: the text is what the user asked for, so not
// getting it all out (a full disk, a closed pipe) is a failure.
int show(const std::string& text) {
  if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return 0;
  return lattice::reportFailure(std::string("cannot write to standard output: ") + std::strerror(errno));
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const lattice::ParsedOptions parsed = lattice::parseOptions(arguments);
  if (!parsed.error.empty()) return lattice::reportFailure(parsed.error);
  if (parsed.options.showHelp) return show(lattice::helpText());
  if (parsed.options.showVersion) return show(lattice::versionText());
  return lattice::checkedStandardOutput(lattice::runFrontend(parsed.options));
}
