/*
 * Asks the terminal's driver for its window size; a failed call or a zero column or row count
 * gives nothing.
 */
#include "frontends/terminal/terminal_size.hpp"

#include <sys/ioctl.h>

namespace lattice {

std::optional<TerminalSize> terminalSize(const TerminalConsole& console) {
  winsize size{};
  if (ioctl(console.terminalFd(), TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return std::nullopt;
  // One missing pixel dimension makes both zero.
  const bool pixelsKnown = size.ws_xpixel > 0 && size.ws_ypixel > 0;
  return TerminalSize{size.ws_col, size.ws_row, pixelsKnown ? PixelSize{size.ws_xpixel, size.ws_ypixel} : PixelSize{}};
}

}  // namespace lattice
