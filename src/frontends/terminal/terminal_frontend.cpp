#include "frontends/terminal/terminal_frontend.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/program.hpp"
#include "frontends/common/command_name.hpp"
#include "frontends/terminal/terminal_host.hpp"
#include "scene/scene.hpp"

namespace lattice {

int runTerminal(PaceSettings pace, SceneEntry scene) {
  if (!scene) scene = &DrawLattice;
  TerminalConsole console;
  if (!console.hasTerminal()) {
    std::fprintf(stderr, "%s: the terminal display needs a controlling terminal, and there is none\n", kCommandName);
    return 2;
  }
  SignalPipe signals;
  TerminalHost host(console, signals, pace,
                    colourDepthFrom(std::getenv("COLORTERM"), std::getenv("TERM")));
  auto program = std::make_unique<Program>(host, scene);
  host.attach(*program);
  program->display().setObserver(&host);
  return program->run();
}

}  // namespace lattice
