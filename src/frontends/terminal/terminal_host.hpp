#pragma once
// The Host of the terminal frontend. Everything it writes goes to the
// controlling terminal; standard output gets only the run-time error report.

#include <chrono>
#include <optional>
#include <string>

#include "app/program.hpp"
#include "frontends/common/console/console_host.hpp"
#include "frontends/common/hosts/paced_host.hpp"
#include "frontends/common/hosts/run_words.hpp"
#include "frontends/common/hosts/served_program.hpp"
#include "frontends/common/process/stop_signals.hpp"
#include "frontends/terminal/cell_picture.hpp"
#include "frontends/terminal/graphics_picture.hpp"
#include "frontends/terminal/key_decoder.hpp"
#include "frontends/terminal/raw_mode.hpp"
#include "frontends/terminal/terminal_kind.hpp"
#include "frontends/terminal/terminal_replies.hpp"
#include "frontends/terminal/terminal_settings.hpp"

namespace lattice {

class TerminalHost final : public PacedHost<ConsoleHost>, public DisplayObserver {
 public:
  // The picture is sent at most this often; each time it shows the newest page 0.
  static constexpr Clock::duration kPresentInterval = std::chrono::microseconds(16'667);
  // How long the terminal gets to answer what the picture asks it at the
  // start: a terminal nearby answers within milliseconds, and one that
  // answers later is still heard (its answers never become keys).
  static constexpr Clock::duration kAnswerTimeout = std::chrono::milliseconds(250);
  // An answer asked for may trickle in over a slow link, a byte at a time:
  // for this long after the question, what the reply filter holds of it
  // waits for its next byte up to kSlowAnswerGap, where a lone Esc byte
  // would otherwise be the Esc key after kLoneEscTimeout of quiet.
  static constexpr Clock::duration kSlowAnswerWindow = std::chrono::seconds(3);
  static constexpr Clock::duration kSlowAnswerGap = std::chrono::milliseconds(500);

  // Takes its signals from the StopSignals that the caller holds.
  // `utf8`: the locale's character set is UTF-8, so that the cells may be
  // braille (where `kind` says the terminal has it) and the words more than
  // ASCII.
  TerminalHost(TerminalConsole& console, PaceSettings pace, ColourDepth depth, GraphicsChoice graphics, bool utf8,
               TerminalKind kind = {});
  ~TerminalHost() override;

  // Shows the program's page 0 and puts the terminal's keys in its buffer.
  void programStarting(DisplaySurface& display, TypeAheadBuffer& typeAhead) override;

  void collectKeys(TypeAheadBuffer& buffer, std::uint64_t pollNumber) override;
  void writeStandardOutput(std::string_view text) override;
  void pauseBeforeKey() override;
  void awaitKey(TypeAheadBuffer& buffer) override;
  void programEnded() override;

  void visualPageChanged() override { pageChanged_ = true; }
  bool playbackStarting() override;

  // What the run said on the way that is for after the picture: a forced
  // --graphics the terminal's answers deny.
  const std::string& afterword() const { return afterword_; }

 private:
  enum class Notice { None, Start, EmptyPlayback };

  // The build-up's and the playback's progress, in the title.
  void commitShown(std::uint64_t commitNumber) override;
  void frameDelayShown(Single frameDelay) override;
  void setTitle(const std::string& title);
  // Shows the page, or the notice over it while it is black.
  void showPage(const Page& page);
  // Sleeps until the deadline, taking keys, signals and presenting on the way.
  void sleepUntil(Clock::time_point deadline) override;
  // Takes what the terminal has sent so far, without waiting.
  void takeWaitingInput();
  // One wait for the terminal, the signals or the deadline, and its outcome;
  // false when the deadline passed with nothing to do.
  bool waitOnce(std::optional<Clock::time_point> deadline);
  // The terminal's size has changed: the picture is laid out again.
  void resized();
  void push(std::optional<KeyEntry> key);
  void flushDecoderIfQuiet(Clock::time_point now);
  std::optional<Clock::time_point> decoderDeadline() const;
  bool presentWanted() const;
  void presentIfDue(Clock::time_point now);
  void openPicture();
  // Asks the terminal what it can show, and waits a little for the answers.
  void askTerminal();
  // Writes `queries`, whose `answers` answers (ReplyFilter::awaitedAnswers)
  // may then come slowly.
  void ask(std::string_view queries, std::uint64_t answers);
  // Takes bytes read from the terminal: answers to the filter, keys to the decoder.
  void takeInput(std::string_view bytes);
  // Feeds keys_ to the key decoder.
  void decodeKeys();
  // True when the picture was showing.
  bool closePicture();
  void relayout();
  // Main screen, cursor, colours and settings as they were; safe to repeat.
  void restoreTerminal();

  std::optional<RawMode> rawMode_;
  ColourDepth depth_;
  GraphicsChoice graphicsChoice_;
  bool utf8_;
  ReplyFilter replies_;
  std::optional<CellPicture> cells_;         // made once the terminal has answered
  std::optional<GraphicsPicture> graphics_;  // where it shows images
  bool graphicsShown_ = false;               // the picture is an image at this size
  TerminalKeyDecoder decoder_;
  std::string keys_;  // the bytes of the input that are no answers
  Clock::time_point lastInput_{};
  // The answers asked for: awaited until the filter has taken this many,
  // or the time has passed.
  std::uint64_t awaitedAnswers_ = 0;
  Clock::time_point awaitedUntil_{};
  ServedProgram program_;
  std::string output_;
  std::string input_;
  bool pictureOpen_ = false;
  bool pictureDone_ = false;  // the report or the end has taken the screen back
  bool pageChanged_ = false;
  Clock::time_point nextPresent_{};
  TerminalKind kind_;
  RunWords words_;
  std::string title_;
  bool titleSaved_ = false;
  std::optional<float> shownDelay_;
  bool playing_ = false;
  Notice noticeShown_ = Notice::None;
  int columns_ = 0;
  int rows_ = 0;
  std::string afterword_;
};

}  // namespace lattice
