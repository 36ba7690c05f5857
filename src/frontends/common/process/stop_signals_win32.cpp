// The stop signals on Windows are the console's control events: Ctrl+C,
// Ctrl+Break, the console window closed, the user logging off, the machine
// shutting down. Each comes on a thread of its own, which records it as the
// signal that stands for it and wakes the frontend through an event; the run
// then ends at its next look, as on POSIX. For the last three Windows ends
// the process as soon as the handler returns, so the handler waits (within
// the few seconds Windows grants) until the run has put everything back.

#include "frontends/common/process/stop_signals.hpp"

#include <windows.h>

#include <atomic>
#include <csignal>

namespace lattice {

namespace {

// What Windows gives a process that Ctrl+C or Ctrl+Break ends.
constexpr UINT kEndedByControlEvent = 0xC000013A;
// Windows ends the process five seconds after a close event: the handler
// keeps a margin.
constexpr DWORD kLongestCleanUp = 4500;

std::atomic<int> gReceived{0};
std::atomic<bool> gComplete{false};
bool gCatching = false;
bool gInterruptsEndTheProcess = true;
HANDLE gWake = nullptr;       // set when an event has come
HANDLE gCleanedUp = nullptr;  // set when the run has ended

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
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && gCleanedUp)
    WaitForSingleObject(gCleanedUp, kLongestCleanUp);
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
  // Ended as a signal ends a process on POSIX: nothing more of it runs (no
  // exit handlers, no DLL's detach, which under Wine can race the thread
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
// block until the reader reads, and an event that comes meanwhile ends the
// process when it is a close, or the run at the write's end.
bool StopSignals::waitUntilWritable(int) { return gReceived == 0; }

void StopSignals::runComplete() { gComplete = true; }

}  // namespace lattice
