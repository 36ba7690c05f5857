#pragma once
// What the picture can count on in the terminal that the program runs in,
// judged from the environment (TERM, COLORTERM, the locale) and the system.

#include <optional>
#include <string>

#include "frontends/common/console/console.hpp"
#include "frontends/terminal/colour_depth.hpp"
#include "frontends/terminal/terminal_kind.hpp"

namespace lattice {

struct TerminalEnvironment {
  std::optional<std::string> unfit;  // why the terminal cannot show the picture at all
  ColourDepth depth = ColourDepth::Colours16;
  bool utf8 = false;  // any character can be sent: braille, and words beyond ASCII
  TerminalKind kind;
};

TerminalEnvironment terminalEnvironment(const TerminalConsole& console);

}  // namespace lattice
