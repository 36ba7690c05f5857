// The wait on Windows: on the console's input and the stop signals' event at
// once. The console's input records are read one at a time, so that a size
// change that follows keys is left for the next wait, which says it.

#include "frontends/terminal/terminal_wait.hpp"

#include <io.h>
#include <windows.h>

#include <algorithm>

#include "frontends/common/process/stop_event_win32.hpp"
#include "frontends/terminal/console_key_bytes_win32.hpp"

namespace lattice {

namespace {

DWORD millisecondsUntil(std::optional<std::chrono::steady_clock::time_point> deadline) {
  if (!deadline) return INFINITE;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now()).count();
  return left > 0 ? static_cast<DWORD>(std::min<long long>(left, INFINITE - 1)) : 0;
}

}  // namespace

TerminalWaitResult waitForTerminal(const TerminalConsole& console,
                                   std::optional<std::chrono::steady_clock::time_point> deadline, std::string& bytes) {
  const HANDLE input = reinterpret_cast<HANDLE>(_get_osfhandle(console.terminalInputFd()));
  const HANDLE wake = stopSignalsWakeEvent();
  const std::size_t before = bytes.size();
  for (;;) {
    // The wake first: when both are ready, the stop wins.
    const HANDLE handles[2] = {wake, input};
    const DWORD count = wake != nullptr ? 2 : 1;
    const DWORD ready = WaitForMultipleObjects(count, handles + (2 - count), FALSE, millisecondsUntil(deadline));
    if (ready == WAIT_TIMEOUT) return TerminalWaitResult::Deadline;
    if (ready == WAIT_FAILED) return TerminalWaitResult::Closed;
    if (count == 2 && ready == WAIT_OBJECT_0) return TerminalWaitResult::Woken;
    // The input has records: keys, a size change, or others (a release, the
    // focus, the menu) that say nothing and are taken away.
    DWORD waiting = 0;
    while (GetNumberOfConsoleInputEvents(input, &waiting) && waiting > 0) {
      INPUT_RECORD record{};
      DWORD read = 0;
      if (!PeekConsoleInputW(input, &record, 1, &read) || read == 0) return TerminalWaitResult::Closed;
      const bool resize = record.EventType == WINDOW_BUFFER_SIZE_EVENT;
      if (resize && bytes.size() > before) return TerminalWaitResult::Input;
      if (!ReadConsoleInputW(input, &record, 1, &read) || read == 0) return TerminalWaitResult::Closed;
      if (resize) return TerminalWaitResult::Resized;
      if (record.EventType == KEY_EVENT) appendConsoleKeyBytes(record.Event.KeyEvent, bytes);
    }
    if (bytes.size() > before) return TerminalWaitResult::Input;
  }
}

}  // namespace lattice
