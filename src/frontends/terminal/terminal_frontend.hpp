#pragma once
// The cartoon inside a terminal: page 0 drawn on the controlling terminal's
// alternate screen, as an image where the terminal shows sixel or kitty
// graphics, else in coloured character cells; keys read from it in raw
// mode, paced like the window.

#include "app/program.hpp"
#include "frontends/common/hosts/pace.hpp"
#include "frontends/terminal/terminal_settings.hpp"
#include "scene/scene.hpp"

namespace lattice {

// Runs the program (by default the lattice scene; the tests use their own);
// returns its exit status, or 2 (with a one-line message on standard error)
// when there is no controlling terminal.
int runTerminal(PaceSettings pace, GraphicsChoice graphics = GraphicsChoice::Automatic, SceneEntry scene = DrawLattice);

}  // namespace lattice
