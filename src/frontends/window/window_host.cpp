#include "frontends/window/window_host.hpp"

#include <algorithm>
#include <thread>

#include "frontends/window/key_map.hpp"
#include "frontends/window/window_title.hpp"
#include "frontends/window/x_session.hpp"
#include "platform/program_end.hpp"

namespace lattice {

namespace {

constexpr int kFallbackRefreshRate = 60;

PaceSchedule::Clock::duration refreshIntervalOf(SDL_Window* window) {
  SDL_DisplayMode mode{};
  int rate = kFallbackRefreshRate;
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) rate = mode.refresh_rate;
  return std::chrono::duration_cast<PaceSchedule::Clock::duration>(std::chrono::duration<double>(1.0 / rate));
}

bool hidden(SDL_Window* window) {
  return (SDL_GetWindowFlags(window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
}

void toggleFullscreen(SDL_Window* window) {
  const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace

WindowHost::WindowHost(SDL_Window* window, Presenter& presenter, TerminalConsole& console, PaceSettings pace,
                       const StopSignals& signals, bool adoptedWindow)
    : PacedHost(pace, Clock::duration::zero(), console),
      window_(window),
      presenter_(presenter),
      signals_(signals),
      adoptedWindow_(adoptedWindow),
      refreshInterval_(refreshIntervalOf(window)),
      words_(pace),
      asciiWords_(pace, TitleCharacters::Ascii) {
  setTitle(words_.drawingTitle(0), asciiWords_.drawingTitle(0));
}

void WindowHost::programStarting(DisplaySurface& display, TypeAheadBuffer& typeAhead) {
  program_.meet(display, typeAhead, *this);
}

void WindowHost::collectKeys(TypeAheadBuffer&, std::uint64_t) {
  // Every poll comes right after a sleepUntil, which has just read the
  // window's events: only what SDL already holds is taken here, since each
  // look at the X connection costs a system call or two.
  handleQueuedEvents();
  endIfAsked();
}

void WindowHost::endIfAsked() const {
  if (signals_.received() != 0 || XSession::lost()) throw ProgramEnd{};
}

bool WindowHost::playbackStarting() {
  framesFrozen_ = true;
  return true;
}

void WindowHost::commitShown(std::uint64_t commitNumber) {
  setTitle(words_.drawingTitle(commitNumber), asciiWords_.drawingTitle(commitNumber));
}

void WindowHost::frameDelayShown(Single frameDelay) {
  if (!shownDelay_ || *shownDelay_ != frameDelay.value()) {
    shownDelay_ = frameDelay.value();
    setTitle(words_.playingTitle(frameDelay), asciiWords_.playingTitle(frameDelay));
  }
}

void WindowHost::pauseBeforeKey() { sleepUntil(Clock::now() + TerminalConsole::kPauseBeforeKey); }

void WindowHost::awaitKey(TypeAheadBuffer& buffer) {
  while (buffer.size() == 0) sleepUntil(Clock::now() + kStopSignalLatency);
}

void WindowHost::sleepUntil(Clock::time_point deadline) {
  if (!readServer(Clock::now())) handlePendingEvents();
  for (;;) {
    endIfAsked();
    Clock::time_point now = Clock::now();
    presentIfDue(now);
    now = Clock::now();
    if (now >= deadline) return;

    // Wake for the deadline and for the next frame that is due; a stop
    // signal or anything from the X server wakes the wait too.
    Clock::time_point wake = deadline;
    if ((pageChanged_ || frameStale_) && !hidden(window_)) wake = std::min(wake, std::max(nextPresent_, now));
    if (readServer(wake)) continue;
    // Elsewhere than on X: SDL's own wait, often enough to notice a stop signal.
    wake = std::min(wake, now + kStopSignalLatency);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count();
    if (millis < 1) {
      // SDL waits in whole milliseconds; the rest is one short sleep.
      std::this_thread::sleep_until(wake);
      continue;
    }
    // The wait reads the window's events itself.
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(millis))) {
      handleEvent(event);
      handleQueuedEvents();
    }
  }
}

bool WindowHost::readServer(Clock::time_point until) {
  const std::optional<bool> sent = XSession::waitForServer(until);
  if (!sent) return false;
  // SDL reads the connection only when the server has sent something.
  if (*sent) handlePendingEvents();
  return true;
}

void WindowHost::handlePendingEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handleEvent(event);
}

void WindowHost::handleQueuedEvents() {
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handleEvent(event);
}

void WindowHost::handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      throw ProgramEnd{};
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw ProgramEnd{};
      // Exposed, resized, shown, restored: draw it all again.
      presenter_.invalidate();
      frameStale_ = true;
      break;
    case SDL_RENDER_DEVICE_RESET:
      presenter_.texturesLost();
      frameStale_ = true;
      break;
    case SDL_KEYDOWN:
      if (!adoptedWindow_) keyPressed(event.key);
      break;
    default:
      break;
  }
}

void WindowHost::keyPressed(const SDL_KeyboardEvent& key) {
  const KeyPress press{key.keysym.sym, key.keysym.mod};
  if (isFullscreenToggle(press)) {
    if (!key.repeat) toggleFullscreen(window_);
    return;
  }
  const std::optional<KeyEntry> entry = mapKeyPress(press);
  if (!entry || !program_.typeAhead) return;
  TypeAheadBuffer& buffer = *program_.typeAhead;
  // Ctrl+Break empties the buffer before it stores its entry, as the BIOS does.
  if (*entry == kCtrlBreakEntry) buffer.clear();
  buffer.push(*entry);
}

void WindowHost::presentIfDue(Clock::time_point now) {
  if (!(pageChanged_ || frameStale_) || now < nextPresent_ || hidden(window_) || !program_.display || XSession::lost())
    return;
  const DisplaySurface& display = shownSurface();
  presenter_.present(display, framesFrozen_ && &display == program_.display);
  pageChanged_ = false;
  frameStale_ = false;
  nextPresent_ = now + refreshInterval_;
}

const DisplaySurface& WindowHost::shownSurface() {
  bool switched = false;
  const DisplaySurface& shown = notice_.shown(*program_.display, framesFrozen_, !adoptedWindow_, words_, switched);
  if (switched) presenter_.invalidate();
  return shown;
}

void WindowHost::setTitle(const std::string& title, const std::string& asciiTitle) {
  if (adoptedWindow_ || title == title_ || XSession::lost()) return;
  title_ = title;
  setWindowTitle(window_, title, asciiTitle);
}

}  // namespace lattice
