#include "frontends/terminal/terminal_frontend.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/program.hpp"
#include "frontends/terminal/terminal_host.hpp"

namespace lattice {

int runTerminal(PaceSettings pace, SceneEntry scene) {
  TerminalConsole console;
  if (!console.hasTerminal()) {
    std::fprintf(stderr, "lattice: the terminal display needs a controlling terminal, and there is none\n");
    return 2;
  }
  SignalPipe signals;
  TerminalHost host(console, signals, pace, colourDepthFrom(std::getenv("COLORTERM"), std::getenv("TERM")));
  auto program = std::make_unique<Program>(host, scene);
  host.attach(*program);
  program->display().setObserver(&host);
  return program->run();
}

}  // namespace lattice
