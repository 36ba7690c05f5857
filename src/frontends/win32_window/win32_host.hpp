#pragma once
// The Host of the Win32 window, the screensaver and its preview: page 0 in
// the window (win32_window_frame.hpp), its keys as the PC keyboard's, and
// the modelled pace slept through in the message wait (message_wait.hpp),
// so that the window keeps answering (keys, paint, size, close) even inside
// a wait of hours. As on Linux, a screensaver takes no keys and shows no
// words; once its playback has run for the restart time the run ends
// (ProgramEnd) and restartDue() says to start the drawing over.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "frontends/common/hosts/paced_host.hpp"
#include "frontends/common/hosts/run_words.hpp"
#include "frontends/common/hosts/served_program.hpp"
#include "frontends/common/outputs/standard_output.hpp"
#include "frontends/common/picture/notice_overlay.hpp"
#include "frontends/win32_window/message_wait.hpp"
#include "frontends/win32_window/win32_window_frame.hpp"
#include "platform/host.hpp"

namespace lattice {

class Win32Host final : public PacedHost<Host>, public DisplayObserver {
 public:
  // `restartAfter`: the screensaver's and the preview's restart time.
  Win32Host(Win32WindowFrame& window, PaceSettings pace, std::optional<Clock::duration> restartAfter = std::nullopt);
  ~Win32Host() override;

  void programStarting(DisplaySurface& display, TypeAheadBuffer& typeAhead) override;
  // The console is not the window's: the text screen is left alone.
  void printLine(std::string_view) override {}
  void clear() override {}
  void collectKeys(TypeAheadBuffer& buffer, std::uint64_t pollNumber) override;
  bool playbackStarting() override;
  void visualPageChanged() override { pageChanged_ = true; }
  void writeStandardOutput(std::string_view text) override { writeToStandardOutput(text); }
  void pauseBeforeKey() override;
  void awaitKey(TypeAheadBuffer& buffer) override;

  // True when the run ended because playback had run for the restart time.
  bool restartDue() const { return restartDue_; }

 private:
  void commitShown(std::uint64_t commitNumber) override;
  void frameDelayShown(Single frameDelay) override;
  // Handles messages and presents frames until the deadline; throws
  // ProgramEnd when the window has ended or a stop signal arrives.
  void sleepUntil(Clock::time_point deadline) override;
  void endIfAsked() const;
  void presentIfDue(Clock::time_point now);
  void setTitle(const std::string& title);

  Win32WindowFrame& window_;
  std::optional<Clock::duration> restartAfter_;
  ServedProgram program_;
  MessageWait wait_;
  Clock::duration refreshInterval_;
  Clock::time_point nextPresent_{};
  Clock::time_point playbackStart_{};
  bool pageChanged_ = true;
  bool frameStale_ = true;
  bool framesFrozen_ = false;
  bool restartDue_ = false;
  RunWords words_;
  NoticeOverlay notice_;
  std::string title_;
  std::optional<float> shownDelay_;
};

}  // namespace lattice
