#pragma once
// How big the terminal is, as the system says: its text area in cells and,
// where it says so, in pixels.

#include <optional>

#include "frontends/common/console/console.hpp"
#include "frontends/terminal/terminal_replies.hpp"

namespace lattice {

struct TerminalSize {
  int columns = 0;
  int rows = 0;
  PixelSize area;  // zero where the system does not know it
};

// Nothing when the system does not know the size, or says it has no cells.
std::optional<TerminalSize> terminalSize(const TerminalConsole& console);

}  // namespace lattice
