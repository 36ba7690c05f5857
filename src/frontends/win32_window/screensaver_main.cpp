// lattice-cartoon.scr: the command line Windows gives a screensaver, and the
// run it asks for.

#include <string>
#include <vector>

#include "frontends/common/process/failure_report.hpp"
#include "frontends/win32_window/screensaver.hpp"
#include "frontends/win32_window/screensaver_command.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string error;
  const auto command = lattice::parseScreensaverCommand(arguments, error);
  if (!command) return lattice::reportFailure(error);
  return lattice::runWin32Screensaver(*command);
}
