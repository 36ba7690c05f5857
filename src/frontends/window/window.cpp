#include "frontends/window/window.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "app/program.hpp"
#include "frontends/common/console/console.hpp"
#include "frontends/common/process/stop_signals.hpp"
#include "frontends/window/renderer_choice.hpp"
#include "frontends/window/sdl_video.hpp"
#include "frontends/window/window_host.hpp"
#include "frontends/window/window_icon.hpp"
#include "frontends/window/x_session.hpp"
#include "scene/scene.hpp"

namespace lattice {

namespace {

constexpr int kDefaultWidth = 960;
constexpr int kDefaultHeight = 720;

// 960 x 720, or the largest 4:3 size that leaves room for the window's frame
// on a smaller screen.
SDL_Point defaultWindowSize() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return {kDefaultWidth, kDefaultHeight};
  const int roomWidth = usable.w * 9 / 10;
  const int roomHeight = usable.h * 9 / 10;
  if (roomWidth >= kDefaultWidth && roomHeight >= kDefaultHeight) return {kDefaultWidth, kDefaultHeight};
  const int height = std::max(1, std::min(roomHeight, roomWidth * 3 / 4));
  return {height * 4 / 3, height};
}

// The drivers that show a window to someone. Left to itself, SDL falls back
// to its offscreen driver where no display answers, and the cartoon would
// run unseen; and its Wayland driver, tried without a Wayland display,
// complains on standard error. A user's own SDL_VIDEODRIVER goes first.
void chooseVideoDrivers() {
  if (std::getenv("SDL_VIDEODRIVER")) return;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, std::getenv("WAYLAND_DISPLAY") ? "x11,wayland,kmsdrm" : "x11,kmsdrm");
}

}  // namespace

std::optional<int> runWindow(PaceSettings pace, Scaling scaling, std::string& noDisplayReason) {
  // Destroyed last, after the window and the text screen: a signal other
  // than SIGINT, SIGTERM and SIGHUP then ends the process as it would have.
  StopSignals signals(StopSignals::Interrupts::EndTheCartoon);
  // Our own handlers end the run; SDL's would only turn a signal into a
  // quit event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  chooseVideoDrivers();
  SdlVideo video;
  if (!video.ok()) {
    // Told to stop while looking for a display: no other frontend is tried.
    if (StopSignals::received() != 0) return 0;
    noDisplayReason = SDL_GetError();
    return std::nullopt;
  }
  const SDL_Point size = defaultWindowSize();
  std::unique_ptr<SDL_Window, WindowDeleter> window(
      SDL_CreateWindow("lattice", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN));
  if (!window) return reportSdlFailure("open a window");
  // SDL may recreate the window while it tries renderers; it appears only
  // once it is the one that stays.
  const std::unique_ptr<Presenter> presenter = makePresenter(window.get(), scaling);
  if (!presenter) return reportSdlFailure("draw in the window");
  setWindowIcon(window.get());
  // The session outlives the window, so that its destruction is watched too.
  video.xSession().watch(window.get());
  SDL_ShowWindow(window.get());
  // Keys are read from key events alone.
  SDL_StopTextInput();

  TerminalConsole console;
  WindowHost host(window.get(), *presenter, console, pace, signals);
  runProgram(host, &DrawLattice);
  // The line was said when the request failed.
  return XSession::failed() ? kCannotDrawStatus : 0;
}

}  // namespace lattice
