#pragma once
// The Host of a window run: page 0 in the window, the window's keyboard as
// the PC keyboard, and the modelled pace slept through in SDL's event wait,
// so that the window keeps answering (keys, expose, resize, close) even
// inside a wait of hours.

#include <SDL_events.h>
#include <SDL_video.h>

#include <chrono>
#include <optional>
#include <string>

#include "app/program.hpp"
#include "frontends/common/console/console_host.hpp"
#include "frontends/common/hosts/paced_host.hpp"
#include "frontends/common/hosts/run_words.hpp"
#include "frontends/common/hosts/served_program.hpp"
#include "frontends/common/picture/notice_overlay.hpp"
#include "frontends/common/process/stop_signals.hpp"
#include "frontends/window/presenter.hpp"
#include "platform/host.hpp"
#include "platform/text_screen.hpp"

namespace lattice {

class WindowHost final : public PacedHost<ConsoleHost>, public DisplayObserver {
 public:
  // An adopted window (another client's, see adopted_window.hpp) keeps its
  // owner's title, and its keys, if any reached us, are not ours to read.
  WindowHost(SDL_Window* window, Presenter& presenter, TerminalConsole& console, PaceSettings pace,
             const StopSignals& signals, bool adoptedWindow = false);

  // Keys go straight into the program's type-ahead buffer as they arrive,
  // and the window follows the program's page 0.
  void programStarting(DisplaySurface& display, TypeAheadBuffer& typeAhead) override;

  void collectKeys(TypeAheadBuffer& buffer, std::uint64_t pollNumber) override;

  void pauseBeforeKey() override;
  void awaitKey(TypeAheadBuffer& buffer) override;

  bool playbackStarting() override;
  void visualPageChanged() override { pageChanged_ = true; }

 private:
  // The build-up's and the playback's progress, in the title.
  void commitShown(std::uint64_t commitNumber) override;
  void frameDelayShown(Single frameDelay) override;
  // Handles events and presents frames until the deadline; throws
  // ProgramEnd when the window is closed or gone, or a stop signal arrives.
  void sleepUntil(Clock::time_point deadline) override;
  // On X: waits for the server until then, reads what it sent and handles
  // it; false elsewhere, at once.
  bool readServer(Clock::time_point until);
  // Reads the window's events and handles them.
  void handlePendingEvents();
  // Handles the events SDL has already read.
  void handleQueuedEvents();
  void endIfAsked() const;
  void handleEvent(const SDL_Event& event);
  void keyPressed(const SDL_KeyboardEvent& key);
  void presentIfDue(Clock::time_point now);
  // What the window shows: page 0, or the notice while page 0 is black.
  const DisplaySurface& shownSurface();
  void setTitle(const std::string& title, const std::string& asciiTitle);

  SDL_Window* window_;
  Presenter& presenter_;
  const StopSignals& signals_;
  bool adoptedWindow_;
  ServedProgram program_;

  Clock::duration refreshInterval_;
  Clock::time_point nextPresent_{};
  bool pageChanged_ = true;
  bool frameStale_ = true;     // the window needs drawing again (expose, resize)
  bool framesFrozen_ = false;  // playback: the frame pages no longer change
  RunWords words_;
  RunWords asciiWords_;
  // While nothing is lit, the words in the picture (not in an adopted window).
  NoticeOverlay notice_;
  std::string title_;
  std::optional<float> shownDelay_;
};

}  // namespace lattice
