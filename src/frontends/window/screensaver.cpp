#include "frontends/window/screensaver.hpp"

#include <SDL.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/program.hpp"
#include "frontends/common/console/console.hpp"
#include "frontends/common/process/failure_report.hpp"
#include "frontends/common/process/stop_signals.hpp"
#include "frontends/window/adopted_window.hpp"
#include "frontends/window/renderer_choice.hpp"
#include "frontends/window/screensaver_host.hpp"
#include "frontends/window/sdl_video.hpp"
#include "frontends/window/window_host.hpp"
#include "frontends/window/x_session.hpp"
#include "scene/scene.hpp"

namespace lattice {

int runScreensaver(PaceSettings pace, const ScreensaverSettings& settings) {
  // XScreenSaver ends its hacks with SIGTERM: the cartoon's ordinary end.
  StopSignals signals(StopSignals::Interrupts::EndTheCartoon);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window is an X window, whatever the user's SDL_VIDEODRIVER says.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  SdlVideo video;
  if (!video.ok()) return reportSdlFailure("start SDL's X11 video");

  // Nothing can be dropped on a window we do not own: without this SDL would
  // mark it as taking drag and drop (the XdndAware property).
  SDL_EventState(SDL_DROPFILE, SDL_DISABLE);
  SDL_EventState(SDL_DROPTEXT, SDL_DISABLE);

  std::string error;
  const std::unique_ptr<AdoptedWindow> adopted = AdoptedWindow::adopt(settings.windowId, error);
  if (!adopted) return reportFailure(error);
  video.xSession().watch(adopted->window());
  TerminalConsole console;
  const auto restartAfter = std::chrono::duration_cast<ScreensaverHost::Clock::duration>(
      std::chrono::duration<double, std::ratio<60>>(settings.restartMinutes));
  // Each drawing starts as the first did: a presenter that has kept no frame
  // page of the last playback, and a pace from its start.
  for (;;) {
    // No renderer: the root window takes no OpenGL context, and another
    // client's window has the visual its owner chose.
    const std::unique_ptr<Presenter> presenter = makePresenterWithoutRenderer(adopted->window(), Scaling::Sharp);
    if (!presenter) return reportSdlFailure("draw in the window");
    WindowHost window(adopted->window(), *presenter, console, pace, signals, true);
    ScreensaverHost host(window, *adopted, restartAfter);
    runProgram(host, &DrawLattice);
    if (!host.restartDue()) return XSession::failed() ? kCannotDrawStatus : 0;
  }
}

}  // namespace lattice
