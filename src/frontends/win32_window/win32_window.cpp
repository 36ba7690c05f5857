#include "frontends/win32_window/win32_window.hpp"

#include <memory>
#include <string>

#include "app/program.hpp"
#include "frontends/common/process/failure_report.hpp"
#include "frontends/common/process/stop_signals.hpp"
#include "frontends/win32_window/win32_host.hpp"
#include "frontends/win32_window/win32_window_frame.hpp"
#include "scene/scene.hpp"

namespace lattice {

int runWin32Window(PaceSettings pace, Scaling scaling) {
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
