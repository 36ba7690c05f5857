#pragma once
// The Host of the terminal frontend. Everything it writes goes to the
// controlling terminal; standard output gets only the run-time error report.

#include <chrono>
#include <optional>
#include <string>

#include "app/program.hpp"
#include "frontends/common/console/console_host.hpp"
#include "frontends/common/hosts/paced_host.hpp"
#include "frontends/common/hosts/served_program.hpp"
#include "frontends/common/process/stop_signals.hpp"
#include "frontends/terminal/cell_picture.hpp"
#include "frontends/terminal/graphics_picture.hpp"
#include "frontends/terminal/key_decoder.hpp"
#include "frontends/terminal/raw_mode.hpp"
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

  // Takes its signals from the StopSignals that the caller holds.
  // `halfBlocks`: the terminal's character set has U+2580 and U+2584.
  TerminalHost(TerminalConsole& console, PaceSettings pace, ColourDepth depth, GraphicsChoice graphics,
               bool halfBlocks);
  ~TerminalHost() override;

  // Shows the program's page 0 and puts the terminal's keys in its buffer.
  void programStarting(DisplaySurface& display, TypeAheadBuffer& typeAhead) override;

  void collectKeys(TypeAheadBuffer& buffer, std::uint64_t pollNumber) override;
  void writeStandardOutput(std::string_view text) override;
  void pauseBeforeKey() override;
  void awaitKey(TypeAheadBuffer& buffer) override;
  void programEnded() override;

  void visualPageChanged() override { pageChanged_ = true; }

 private:
  // Sleeps until the deadline, taking keys, signals and presenting on the way.
  void sleepUntil(Clock::time_point deadline) override;
  // Takes what the terminal has sent so far, without waiting.
  void takeWaitingInput();
  // One wait for the terminal, the signals or the deadline, and its outcome;
  // false when the deadline passed with nothing to do.
  bool waitOnce(std::optional<Clock::time_point> deadline);
  void push(std::optional<KeyEntry> key);
  void flushDecoderIfQuiet(Clock::time_point now);
  std::optional<Clock::time_point> decoderDeadline() const;
  bool presentWanted() const;
  void presentIfDue(Clock::time_point now);
  void openPicture();
  // Asks the terminal what it can show, and waits a little for the answers.
  void askTerminal();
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
  bool halfBlocks_;
  ReplyFilter replies_;
  std::optional<CellPicture> cells_;         // made once the terminal has answered
  std::optional<GraphicsPicture> graphics_;  // where it shows images
  bool graphicsShown_ = false;               // the picture is an image at this size
  TerminalKeyDecoder decoder_;
  std::string keys_;  // the bytes of the input that are no answers
  Clock::time_point lastInput_{};
  ServedProgram program_;
  std::string output_;
  std::string input_;
  bool pictureOpen_ = false;
  bool pictureDone_ = false;  // the report or the end has taken the screen back
  bool pageChanged_ = false;
  Clock::time_point nextPresent_{};
};

}  // namespace lattice
