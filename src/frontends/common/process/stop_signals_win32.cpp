// The stop signals on Windows are the console's control events: Ctrl+C,
// Ctrl+Break, the console window closed, the user logging off, the machine
// shutting down. Each comes on a thread of its own, which records it as the
// signal that stands for it and wakes the frontend through an event; the run
// then ends at its next look, as on POSIX. For the last three Windows ends
// the process as soon as the handler returns, so the handler waits (within
// the few seconds Windows grants) until the run has put everything back.

#include "frontends/common/process/stop_signals.hpp"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>

#include "frontends/common/process/stop_event_win32.hpp"

namespace lattice {

namespace {

// What Windows gives a process that Ctrl+C or Ctrl+Break ends.
constexpr UINT kEndedByControlEvent = 0xC000013A;
// Windows ends the process five seconds after a close event: the handler
// keeps a margin.
constexpr DWORD kLongestCleanUp = 4500;
// A run that has not ended this long after Ctrl+C or Ctrl+Break is held by
// a write that nobody takes (a pipe whose reader has stopped), which no
// event can interrupt on Windows: the handler ends the process then, with
// the status the run would have had. Its temporaries go with it: they are
// deleted on close until they are put in place (atomic_file_win32.cpp).
constexpr DWORD kStuckRun = 3000;

std::atomic<int> gReceived{0};
std::atomic<bool> gComplete{false};
bool gCatching = false;
bool gInterruptsEndTheProcess = true;
HANDLE gWake = nullptr;       // set when an event has come
HANDLE gCleanedUp = nullptr;  // set when the run has ended

// What a crash writes to the console first: the console's own handle, so
// that nothing of the C runtime is needed then.
std::atomic<HANDLE> gCrashConsole{nullptr};
char gCrashReset[64];
DWORD gCrashResetLength = 0;
bool gCrashFilterInstalled = false;

LONG WINAPI resetConsoleAndCrash(EXCEPTION_POINTERS*) {
  if (const HANDLE console = gCrashConsole.exchange(nullptr)) {
    DWORD written = 0;
    WriteFile(console, gCrashReset, gCrashResetLength, &written, nullptr);
  }
  return EXCEPTION_CONTINUE_SEARCH;  // Windows' own report and end follow
}

bool isInterrupt(int signal) { return signal == SIGINT || signal == SIGTERM || signal == SIGBREAK; }

int signalFor(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      return SIGINT;
    case CTRL_BREAK_EVENT:
      return SIGBREAK;
    default:
      return SIGTERM;  // closed, logged off, shut down
  }
}

BOOL WINAPI noteEvent(DWORD event) {
  // The run is done, its files in place: it ends as it would have, at once.
  if (gComplete) ExitProcess(0);
  int none = 0;
  gReceived.compare_exchange_strong(none, signalFor(event));
  if (gWake) SetEvent(gWake);
  if (!gCleanedUp) return TRUE;
  // Windows ends the process when the handler of a close, a logoff or a
  // shutdown returns: it waits for the run's end first.
  const bool keyed = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
  if (WaitForSingleObject(gCleanedUp, keyed ? kStuckRun : kLongestCleanUp) == WAIT_TIMEOUT && keyed) {
    const bool endsTheCartoon = !gInterruptsEndTheProcess && isInterrupt(gReceived);
    TerminateProcess(GetCurrentProcess(), gComplete || endsTheCartoon ? 0 : kEndedByControlEvent);
  }
  return TRUE;
}

}  // namespace

StopSignals::StopSignals(Interrupts interrupts, Resize) : interrupts_(interrupts) {
  gReceived = 0;
  gComplete = false;
  gInterruptsEndTheProcess = interrupts == Interrupts::EndTheProcess;
  // The events live as long as the process, made by the first catcher: a
  // handler of an earlier run may still be waiting on them.
  for (HANDLE* event : {&gWake, &gCleanedUp}) {
    if (!*event) *event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ResetEvent(*event);
  }
  SetConsoleCtrlHandler(noteEvent, TRUE);
  gCatching = true;
}

StopSignals::~StopSignals() {
  const int signal = gReceived;
  // A completed run keeps its handler to its exit, so that no event can end
  // it by that event once its files are in place.
  if (!gComplete) SetConsoleCtrlHandler(noteEvent, FALSE);
  gCatching = false;
  if (gCleanedUp) SetEvent(gCleanedUp);
  gReceived = 0;
  // Ended at once, as a signal ends a POSIX process: nothing more of it runs,
  // no output still buffered is flushed (a stalled reader would hold it), no
  // exit handler and no DLL's detach (which under Wine can race the thread
  // that brought the event, user32's above all, and end in a SIGKILL).
  if (signal != 0 && !gComplete && !(interrupts_ == Interrupts::EndTheCartoon && isInterrupt(signal)))
    TerminateProcess(GetCurrentProcess(), kEndedByControlEvent);
}

int StopSignals::received() { return gReceived; }

bool StopSignals::endTheProcess() {
  const int signal = gReceived;
  return gCatching && signal != 0 && !gComplete && (gInterruptsEndTheProcess || !isInterrupt(signal));
}

void StopSignals::waitForOne() {
  while (gReceived == 0) WaitForSingleObject(gWake, INFINITE);
}

// Writes to a pipe on Windows cannot be waited for beside an event; they
// block until the reader reads, or the handler ends the process (kStuckRun).
bool StopSignals::waitUntilWritable(int) { return gReceived == 0; }

void StopSignals::runComplete() { gComplete = true; }

// Windows has no SIGWINCH and no SIGCONT: the console says a size change in
// its input (terminal_wait.hpp), and a console process is never stopped.
bool StopSignals::takeResize() { return false; }
bool StopSignals::takeContinued() { return false; }

void StopSignals::drainWake() {
  if (gWake) ResetEvent(gWake);
}

HANDLE stopSignalsWakeEvent() { return gWake; }

void StopSignals::setCrashReset(int terminalFd, std::string_view reset) {
  gCrashConsole = nullptr;
  gCrashResetLength = static_cast<DWORD>(std::min(reset.size(), sizeof gCrashReset));
  std::memcpy(gCrashReset, reset.data(), gCrashResetLength);
  if (!gCrashFilterInstalled) SetUnhandledExceptionFilter(resetConsoleAndCrash);
  gCrashFilterInstalled = true;
  gCrashConsole = reinterpret_cast<HANDLE>(_get_osfhandle(terminalFd));
}

void StopSignals::clearCrashReset() { gCrashConsole = nullptr; }

}  // namespace lattice
