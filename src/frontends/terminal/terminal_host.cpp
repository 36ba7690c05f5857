#include "frontends/terminal/terminal_host.hpp"

#include <sys/ioctl.h>

#include <algorithm>

#include "frontends/common/terminal_wait.hpp"
#include "platform/program_end.hpp"

namespace lattice {

namespace {

// The picture takes the text screen (the terminal's alternate screen) with
// the cursor hidden; closing it resets the colours and brings the cursor
// back.
constexpr std::string_view kOpenPicture = "\x1b[?25l";
constexpr std::string_view kClosePicture = "\x1b[0m\x1b[?25h";

constexpr int kFallbackColumns = 80;
constexpr int kFallbackRows = 24;

}  // namespace

TerminalHost::TerminalHost(TerminalConsole& console, PaceSettings pace, ColourDepth depth)
    : PacedHost(pace, Clock::duration::zero(), console), picture_(depth) {
  rawMode_.emplace(console_.terminalFd());
  if (rawMode_->active()) StopSignals::setCrashSettings(console_.terminalFd(), rawMode_->saved());
}

TerminalHost::~TerminalHost() { restoreTerminal(); }

void TerminalHost::attach(Program& program) { program_ = &program; }

void TerminalHost::collectKeys(TypeAheadBuffer&, std::uint64_t) {
  takeWaitingInput();
  presentIfDue(Clock::now());
}

void TerminalHost::writeStandardOutput(std::string_view text) {
  // A report meant for the user's eyes goes on the text screen, blank again
  // as the picture goes.
  if (TerminalConsole::standardOutputIsTerminal() && closePicture()) console_.clear();
  console_.writeStandardOutput(text);
}

void TerminalHost::pauseBeforeKey() { sleepUntil(Clock::now() + TerminalConsole::kPauseBeforeKey); }

void TerminalHost::awaitKey(TypeAheadBuffer& buffer) {
  while (buffer.size() == 0) {
    flushDecoderIfQuiet(Clock::now());
    if (buffer.size() != 0) break;
    waitOnce(decoderDeadline());
  }
}

void TerminalHost::programEnded() {
  restoreTerminal();
  console_.finish();
}

void TerminalHost::restoreTerminal() {
  closePicture();
  StopSignals::clearCrashSettings();
  rawMode_.reset();
}

bool TerminalHost::presentWanted() const {
  return pageChanged_ && !pictureDone_ && program_ != nullptr && program_->display().inGraphicsMode();
}

void TerminalHost::sleepUntil(Clock::time_point deadline) {
  for (;;) {
    const auto now = Clock::now();
    flushDecoderIfQuiet(now);
    presentIfDue(now);
    if (now >= deadline) return;
    auto wake = deadline;
    if (presentWanted()) wake = std::min(wake, nextPresent_);
    if (const auto quiet = decoderDeadline()) wake = std::min(wake, *quiet);
    waitOnce(wake);
  }
}

void TerminalHost::takeWaitingInput() {
  while (waitOnce(Clock::now())) {
  }
  flushDecoderIfQuiet(Clock::now());
}

bool TerminalHost::waitOnce(std::optional<Clock::time_point> deadline) {
  // The flags first: a write to the terminal may have taken the wake-up.
  if (StopSignals::received() != 0) throw ProgramEnd{};
  if (StopSignals::takeResize()) {
    if (pictureOpen_) relayout();
    return true;
  }
  input_.clear();
  switch (waitForTerminal(console_.terminalFd(), StopSignals::wakeFd(), deadline, input_)) {
    case TerminalWaitResult::Input:
      lastInput_ = Clock::now();
      for (const char byte : input_) push(decoder_.feed(static_cast<std::uint8_t>(byte)));
      return true;
    case TerminalWaitResult::Woken:
      StopSignals::drainWake();  // what came is acted on at the next call
      return true;
    case TerminalWaitResult::Deadline:
      return false;
    case TerminalWaitResult::Closed:
      break;
  }
  throw ProgramEnd{};  // the terminal has gone away: no one is watching
}

void TerminalHost::push(std::optional<KeyEntry> key) {
  if (key && program_ != nullptr) program_->keyboard().buffer().push(*key);
}

std::optional<TerminalHost::Clock::time_point> TerminalHost::decoderDeadline() const {
  if (!decoder_.pending()) return std::nullopt;
  return lastInput_ + TerminalKeyDecoder::kLoneEscTimeout;
}

void TerminalHost::flushDecoderIfQuiet(Clock::time_point now) {
  if (const auto quiet = decoderDeadline(); quiet && now >= *quiet) push(decoder_.flush());
}

void TerminalHost::presentIfDue(Clock::time_point now) {
  if (!presentWanted() || now < nextPresent_) return;
  if (!pictureOpen_) openPicture();
  output_.clear();
  picture_.render(program_->display().page(kDisplayPage), output_);
  console_.writeTerminal(output_);
  pageChanged_ = false;
  // Counted from the end of the write, so a slow link gets its breath.
  nextPresent_ = Clock::now() + kPresentInterval;
}

void TerminalHost::openPicture() {
  console_.openTextScreen();
  console_.writeTerminal(kOpenPicture);
  pictureOpen_ = true;
  relayout();
}

bool TerminalHost::closePicture() {
  pictureDone_ = true;
  if (!pictureOpen_) return false;
  console_.writeTerminal(kClosePicture);
  pictureOpen_ = false;
  return true;
}

void TerminalHost::relayout() {
  winsize size{};
  const bool known = ioctl(console_.terminalFd(), TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0;
  picture_.resize(known ? size.ws_col : kFallbackColumns, known ? size.ws_row : kFallbackRows);
  pageChanged_ = true;
}

}  // namespace lattice
