// The console of Windows 10 and later (conhost, Windows Terminal) takes
// virtual terminal sequences, 24-bit colours and, through WriteConsoleW, any
// character; it answers the device attributes, but it has no title stack to
// give a title back with, and may show an APC string it does not know. A
// TERM in the environment says that the console is a terminal of another
// system's kind after all (Wine in a terminal, an MSYS pty): then it is
// judged as there.

#include "frontends/terminal/terminal_environment.hpp"

#include <io.h>
#include <windows.h>

#include <cstdlib>

namespace lattice {

namespace {

// Whether the console's output takes virtual terminal sequences: its mode
// is tried with them and put back.
bool consoleTakesSequences(const TerminalConsole& console) {
  const HANDLE output = reinterpret_cast<HANDLE>(_get_osfhandle(console.terminalFd()));
  DWORD mode = 0;
  if (!GetConsoleMode(output, &mode)) return false;
  if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) return true;
  const bool taken = SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
  SetConsoleMode(output, mode);
  return taken;
}

}  // namespace

TerminalEnvironment terminalEnvironment(const TerminalConsole& console) {
  TerminalEnvironment environment;
  if (!consoleTakesSequences(console))
    environment.unfit =
        "this console cannot show the picture: it takes no virtual terminal sequences "
        "(Windows 10 and later have them)";
  environment.utf8 = true;
  const char* term = std::getenv("TERM");
  if (term != nullptr && *term != '\0') {
    environment.depth = colourDepthFrom(std::getenv("COLORTERM"), term);
    environment.kind = terminalKindFrom(term, std::getenv("TMUX"), std::getenv("STY"));
  } else {
    environment.depth = ColourDepth::TrueColour;
    environment.kind = TerminalKind{true, false, false};
  }
  return environment;
}

}  // namespace lattice
