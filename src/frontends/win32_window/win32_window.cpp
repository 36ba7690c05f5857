#include "frontends/win32_window/win32_window.hpp"

#include <windows.h>

#include <memory>
#include <string>

#include "app/program.hpp"
#include "frontends/common/process/failure_report.hpp"
#include "frontends/common/process/stop_signals.hpp"
#include "frontends/win32_window/win32_host.hpp"
#include "frontends/win32_window/win32_window_frame.hpp"
#include "scene/scene.hpp"

namespace lattice {

namespace {

// Started from Explorer or the Start menu, the program has a console window
// that Windows opened for it alone, empty beside the cartoon's: it goes.
// Started from a console shared with the shell, the console stays, and
// Ctrl+C there still ends the cartoon.
void leaveAConsoleOfOurOwn() {
  DWORD processes[2];
  if (GetConsoleProcessList(processes, 2) == 1) FreeConsole();
}

}  // namespace

int runWin32Window(PaceSettings pace, Scaling scaling) {
  leaveAConsoleOfOurOwn();
  // Destroyed last: Ctrl+C or a closed console ends the cartoon as Esc does.
  StopSignals signals(StopSignals::Interrupts::EndTheCartoon);
  std::string error;
  const std::unique_ptr<Win32WindowFrame> window = Win32WindowFrame::open(WindowRole::Window, scaling, nullptr, error);
  if (!window) return reportFailure(error);
  Win32Host host(*window, pace);
  runProgram(host, &DrawLattice);
  return 0;
}

}  // namespace lattice
