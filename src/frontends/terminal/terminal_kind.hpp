#pragma once
// What the terminal may be sent beyond the picture, judged from TERM and the
// environment: the questions about its colours, size and graphics, and the
// window title. A terminal that does not know a question may show it as
// text, and a terminal multiplexer (tmux, screen) takes an APC string it
// does not pass on as the pane's title, and keeps a title we set after we
// have gone.

#include <string>

namespace lattice {

struct TerminalKind {
  bool answersQueries = true;  // its colours, size and device attributes may be asked
  bool kittyQuery = true;      // the kitty graphics query (an APC string) may be sent
  bool title = true;           // the title may be set, and is given back at the end
  bool braille = true;         // its font has the braille patterns, for the cells
};

// `term`, `tmux`, `sty`: TERM, TMUX and STY, null when unset. The Linux
// console, the VT100 family and dumb terminals are asked nothing, and get
// coloured spaces rather than braille (a console font has 256 or 512
// glyphs, and braille is not among them); inside a multiplexer the kitty
// query and the title are left out.
TerminalKind terminalKindFrom(const char* term, const char* tmux, const char* sty);

}  // namespace lattice
