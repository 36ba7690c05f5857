// The console's window, in cells: what is visible of its buffer. Windows
// says nothing of its pixels that a virtual terminal would use; the
// terminal's own answer gives them where it has them.

#include "frontends/terminal/terminal_size.hpp"

#include <io.h>
#include <windows.h>

namespace lattice {

std::optional<TerminalSize> terminalSize(const TerminalConsole& console) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  const HANDLE output = reinterpret_cast<HANDLE>(_get_osfhandle(console.terminalFd()));
  if (console.terminalFd() < 0 || !GetConsoleScreenBufferInfo(output, &info)) return std::nullopt;
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  if (columns <= 0 || rows <= 0) return std::nullopt;
  return TerminalSize{columns, rows, PixelSize{}};
}

}  // namespace lattice
