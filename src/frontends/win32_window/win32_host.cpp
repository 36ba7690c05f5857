/*
 * Connects a running drawing to a Win32 window: keys, pacing, titles and the end of the run.
 * Nearly all waiting passes through sleepUntil, which handles messages, checks for an end,
 * presents the page when a frame is due and then sleeps until something needs it. Page changes and
 * stale frames are flags that stay set until a present clears them, so several changes between two
 * refreshes cost one drawing. The run is ended by throwing ProgramEnd.
 */
#include "frontends/win32_window/win32_host.hpp"

#include <algorithm>

#include "frontends/common/console/console.hpp"
#include "frontends/common/process/stop_signals.hpp"
#include "platform/program_end.hpp"

namespace lattice {

namespace {

// The words are the window's own; the screensaver and the preview draw the
// picture alone.
bool speaks(const Win32WindowFrame& window) { return window.role() == WindowRole::Window; }

}  // namespace

Win32Host::Win32Host(Win32WindowFrame& window, PaceSettings pace, std::optional<Clock::duration> restartAfter)
    : PacedHost(pace, Clock::duration::zero()),
      window_(window),
      restartAfter_(restartAfter),
      refreshInterval_(
          std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(window.refreshSeconds()))),
      words_(pace) {
  setTitle(words_.drawingTitle(0));
}

// The window outlives the host, as in the screensaver's loop, and must not go on sending keys to
// the buffer of a finished run.
Win32Host::~Win32Host() { window_.sendKeysTo(nullptr); }

void Win32Host::programStarting(DisplaySurface& display, TypeAheadBuffer& typeAhead) {
  program_.meet(display, typeAhead, *this);
  window_.sendKeysTo(&typeAhead);
}

void Win32Host::collectKeys(TypeAheadBuffer&, std::uint64_t) {
  // The keys went into the buffer as their messages came.
  window_.handleMessages();
  // Checked after the messages, so that a close among them ends the run at once.
  endIfAsked();
}

void Win32Host::endIfAsked() const {
  if (StopSignals::received() != 0 || window_.ended()) throw ProgramEnd{};
}

bool Win32Host::playbackStarting() {
  framesFrozen_ = true;
  playbackStart_ = Clock::now();
  return true;
}

void Win32Host::commitShown(std::uint64_t commitNumber) { setTitle(words_.drawingTitle(commitNumber)); }

void Win32Host::frameDelayShown(Single frameDelay) {
  if (!shownDelay_ || *shownDelay_ != frameDelay.value()) {
    shownDelay_ = frameDelay.value();
    setTitle(words_.playingTitle(frameDelay));
  }
  // The time counts from playbackStarting, not from the start of the drawing. The flag is set
  // before the throw because the screensaver reads it once the run is over.
  if (!restartAfter_ || Clock::now() - playbackStart_ < *restartAfter_) return;
  restartDue_ = true;
  throw ProgramEnd{};
}

void Win32Host::pauseBeforeKey() { sleepUntil(Clock::now() + TerminalConsole::kPauseBeforeKey); }

// The buffer fills from inside sleepUntil, where the messages are handled; a stop request leaves
// this loop by the exception.
void Win32Host::awaitKey(TypeAheadBuffer& buffer) {
  while (buffer.size() == 0) sleepUntil(Clock::now() + kStopSignalLatency);
}

// A deadline already past still gets one round of messages, one end check and one chance to
// present, so a drawing at full speed keeps the window alive.
void Win32Host::sleepUntil(Clock::time_point deadline) {
  window_.handleMessages();
  for (;;) {
    endIfAsked();
    Clock::time_point now = Clock::now();
    presentIfDue(now);
    now = Clock::now();
    if (now >= deadline) return;
    // Wake for the deadline, for the next frame that is due, and often
    // enough to notice a stop signal; a message wakes the wait too.
    Clock::time_point wake = std::min(deadline, now + kStopSignalLatency);
    // With a change pending and the next frame due in 4 ms, a deadline 10 ms away is cut to 4, if
    // the stop check is not sooner. A hidden window is left out: its change stays pending, and a
    // frame time already past would make each wait return at once.
    if ((pageChanged_ || frameStale_) && !window_.hidden()) wake = std::min(wake, std::max(nextPresent_, now));
    wait_.until(wake);
    window_.handleMessages();
  }
}

void Win32Host::presentIfDue(Clock::time_point now) {
  // Moved into frameStale_ before the early return, so the mark is kept while the window is hidden
  // or the frame is not yet due.
  if (window_.takeStale()) frameStale_ = true;
  if (!(pageChanged_ || frameStale_) || now < nextPresent_ || window_.hidden() || !program_.display) return;
  bool switched = false;
  const DisplaySurface& shown = notice_.shown(*program_.display, framesFrozen_, speaks(window_), words_, switched);
  // After a switch to another surface, what the driver remembers of the last one no longer tells
  // what changed.
  if (switched || frameStale_) window_.presenter().invalidate();
  // Only the program's own pages are frozen in playback; another surface shown in their place may
  // still change.
  window_.presenter().present(shown, framesFrozen_ && &shown == program_.display);
  pageChanged_ = false;
  frameStale_ = false;
  // Limits presents to one for each refresh, about 16.7 ms at 60 Hz.
  nextPresent_ = now + refreshInterval_;
}

void Win32Host::setTitle(const std::string& title) {
  // Skips the call when the text is unchanged, and altogether for the screensaver and the preview.
  if (!speaks(window_) || title == title_) return;
  title_ = title;
  window_.setTitle(title);
}

}  // namespace lattice
