// The console on Windows: CONOUT$ and CONIN$, the console the process is
// attached to whatever its standard streams are (as /dev/tty on POSIX). The
// text screen and the picture are virtual terminal sequences, turned on for
// the console's output while it is open and turned off again at its end;
// the text goes out as UTF-16 through WriteConsoleW, so that no code page of
// the console is changed or needs giving back.

#include "frontends/common/console/console.hpp"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <string>

namespace lattice {

namespace {

constexpr DWORD kSequences = ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;

// The output mode the console had before the sequences were turned on: one
// console per process, so one saved mode.
DWORD gSavedOutputMode = 0;
bool gOutputModeChanged = false;

HANDLE handleOf(int fd) { return fd >= 0 ? reinterpret_cast<HANDLE>(_get_osfhandle(fd)) : INVALID_HANDLE_VALUE; }

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode) != 0;
}

// The console's own buffer, as a C runtime descriptor; -1 without a console.
int openConsole(const wchar_t* name) {
  const HANDLE handle = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return -1;
  if (!isConsole(handle)) {
    CloseHandle(handle);
    return -1;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
  if (fd < 0) CloseHandle(handle);
  return fd;
}

bool isConsoleStream(DWORD stream) { return isConsole(GetStdHandle(stream)); }

// Turns the sequences on for the console's output, once.
void turnSequencesOn(HANDLE output) {
  if (gOutputModeChanged || !GetConsoleMode(output, &gSavedOutputMode)) return;
  gOutputModeChanged = SetConsoleMode(output, gSavedOutputMode | kSequences) != 0;
}

void giveOutputModeBack(HANDLE output) {
  if (gOutputModeChanged) SetConsoleMode(output, gSavedOutputMode);
  gOutputModeChanged = false;
}

}  // namespace

TerminalConsole::TerminalConsole() {
  fd_ = openConsole(L"CONOUT$");
  inputFd_ = openConsole(L"CONIN$");
  if (fd_ >= 0 && inputFd_ >= 0) return;
  // Half a console is none.
  for (int* fd : {&fd_, &inputFd_}) {
    if (*fd >= 0) _close(*fd);
    *fd = -1;
  }
}

TerminalConsole::~TerminalConsole() {
  closeTextScreen();
  if (fd_ < 0) return;
  giveOutputModeBack(handleOf(fd_));
  _close(fd_);
  _close(inputFd_);
}

void TerminalConsole::writeTerminal(std::string_view bytes) {
  if (fd_ < 0 || bytes.empty()) return;
  const HANDLE output = handleOf(fd_);
  turnSequencesOn(output);
  const int size = static_cast<int>(bytes.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, nullptr, 0);
  if (length <= 0) return;
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, text.data(), length);
  // The console takes what it is given, a piece at a time; one that is
  // gone takes nothing, and there is no one left to tell.
  const wchar_t* rest = text.data();
  DWORD left = static_cast<DWORD>(text.size());
  while (left > 0) {
    DWORD written = 0;
    if (!WriteConsoleW(output, rest, left, &written, nullptr) || written == 0) return;
    rest += written;
    left -= written;
  }
}

bool TerminalConsole::isInteractive() {
  return isConsoleStream(STD_INPUT_HANDLE) && isConsoleStream(STD_OUTPUT_HANDLE);
}

bool TerminalConsole::standardOutputIsTerminal() { return isConsoleStream(STD_OUTPUT_HANDLE); }

}  // namespace lattice
