// Raw input on the Windows console: no line editing, no echo, and Ctrl+C a
// key, not an event (Ctrl+Break stays an event, as the console always sends
// it); the console's size changes come as input records, and where the
// console takes it, virtual terminal input, in which its keys and the
// terminal's answers come as the bytes of a terminal.

#include "frontends/terminal/raw_mode.hpp"

#include <io.h>
#include <windows.h>

namespace lattice {

struct RawMode::Saved {
  HANDLE input;
  DWORD mode;
};

namespace {

// The console's selection with the mouse (QuickEdit) stays as the user set
// it: ENABLE_EXTENDED_FLAGS makes the mode say it.
DWORD rawConsoleInput(DWORD saved, bool terminalInput) {
  return ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS | (saved & (ENABLE_QUICK_EDIT_MODE | ENABLE_INSERT_MODE)) |
         (terminalInput ? ENABLE_VIRTUAL_TERMINAL_INPUT : 0);
}

bool setRaw(HANDLE input, DWORD saved) {
  return SetConsoleMode(input, rawConsoleInput(saved, true)) || SetConsoleMode(input, rawConsoleInput(saved, false));
}

}  // namespace

RawMode::RawMode(const TerminalConsole& console) {
  if (console.terminalInputFd() < 0) return;
  const HANDLE input = reinterpret_cast<HANDLE>(_get_osfhandle(console.terminalInputFd()));
  DWORD mode = 0;
  if (!GetConsoleMode(input, &mode) || !setRaw(input, mode)) return;
  saved_ = std::make_unique<Saved>(Saved{input, mode});
}

void RawMode::reapply() {
  if (saved_) setRaw(saved_->input, saved_->mode);
}

RawMode::~RawMode() {
  // With ENABLE_EXTENDED_FLAGS, so that QuickEdit is given back as it was.
  if (saved_) SetConsoleMode(saved_->input, saved_->mode | ENABLE_EXTENDED_FLAGS);
}

}  // namespace lattice
