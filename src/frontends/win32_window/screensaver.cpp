/*
 * Runs the screensaver in the mode its command line chose. Settings go to the dialog and return at
 * once; the other two modes open one window frame and draw in it, over and over, with a fresh host
 * for each drawing. A drawing that ends because its playback time is up starts the next; any other
 * normal ending leaves with 0.
 */
#include "frontends/win32_window/screensaver.hpp"

#include <windows.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/program.hpp"
#include "frontends/common/process/failure_report.hpp"
#include "frontends/common/process/stop_signals.hpp"
#include "frontends/win32_window/screensaver_dialog.hpp"
#include "frontends/win32_window/screensaver_settings.hpp"
#include "frontends/win32_window/win32_host.hpp"
#include "frontends/win32_window/win32_window_frame.hpp"
#include "scene/scene.hpp"

namespace lattice {

int runWin32Screensaver(const ScreensaverCommand& command) {
  const HWND window = reinterpret_cast<HWND>(command.window);
  if (command.mode == ScreensaverCommand::Mode::Settings) return showSaverDialog(window);
  if (command.mode == ScreensaverCommand::Mode::Preview && !IsWindow(window))
    return reportFailure("no window " + std::to_string(command.window) + " to draw the preview in");

  StopSignals signals(StopSignals::Interrupts::EndTheCartoon);
  const SaverSettings settings = loadSaverSettings();
  const WindowRole role =
      command.mode == ScreensaverCommand::Mode::Preview ? WindowRole::Preview : WindowRole::Screensaver;
  std::string error;
  const std::unique_ptr<Win32WindowFrame> frame = Win32WindowFrame::open(role, Scaling::Sharp, window, error);
  if (!frame) return reportFailure(error);
  // The minutes may have a fraction: 2.5 becomes 150 seconds in the clock's own ticks.
  const auto restartAfter = std::chrono::duration_cast<Win32Host::Clock::duration>(
      std::chrono::duration<double, std::ratio<60>>(settings.restartMinutes));
  for (;;) {
    // Each drawing starts as the first did: no picture kept of the last
    // playback, and a pace from its start.
    frame->presenter().startOver();
    // The host is made inside the loop, so its titles, playback start and restart flag begin anew,
    // while the window stays open between drawings.
    Win32Host host(*frame, PaceSettings{settings.speed, false}, restartAfter);
    runProgram(host, &DrawLattice);
    if (!host.restartDue()) return 0;
  }
}

}  // namespace lattice
