#include "frontends/terminal/terminal_frontend.hpp"

#include <cstdio>
#include <string>

#include "app/program.hpp"
#include "frontends/common/process/failure_report.hpp"
#include "frontends/common/process/stop_signals.hpp"
#include "frontends/terminal/terminal_environment.hpp"
#include "frontends/terminal/terminal_host.hpp"

namespace lattice {

int runTerminal(PaceSettings pace, GraphicsChoice graphics, SceneEntry scene) {
  // Caught before anything is written to the terminal, given back (and a
  // signal that ended the run sent again) after everything is put back.
  StopSignals signals(StopSignals::Interrupts::EndTheCartoon, StopSignals::Resize::Notice);
  TerminalConsole console;
  if (!console.hasTerminal())
    return reportFailure("the terminal display needs a controlling terminal, and there is none");
  const TerminalEnvironment environment = terminalEnvironment(console);
  if (environment.unfit) return reportFailure(*environment.unfit);
  TerminalHost host(console, pace, environment.depth, graphics, environment.utf8, environment.kind);
  runProgram(host, scene);
  // Said on the main screen, where it stays.
  if (!host.afterword().empty()) std::fprintf(stderr, "%s\n", host.afterword().c_str());
  return 0;
}

}  // namespace lattice
