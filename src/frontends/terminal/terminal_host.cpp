#include "frontends/terminal/terminal_host.hpp"

#include <algorithm>

#include "frontends/common/process/command_name.hpp"
#include "frontends/terminal/notice_text.hpp"
#include "frontends/terminal/terminal_size.hpp"
#include "frontends/terminal/terminal_wait.hpp"
#include "platform/program_end.hpp"

namespace lattice {

namespace {

// The picture takes the text screen (the terminal's alternate screen) with
// the cursor hidden; closing it resets the colours and brings the cursor
// back.
constexpr std::string_view kOpenPicture = "\x1b[?25l";

// The title is pushed on the terminal's title stack at the start and popped
// at the end, which gives the one it had back (XTWINOPS 22 and 23).
constexpr std::string_view kSaveTitle = "\x1b[22;2t";
constexpr std::string_view kRestoreTitle = "\x1b[23;2t";

// The notice's colours: light grey on the picture's black.
constexpr std::string_view kNoticeForeground = "37";

constexpr std::string_view kBlackColourName = "rgb:0000/0000/0000";

constexpr int kFallbackColumns = 80;
constexpr int kFallbackRows = 24;

}  // namespace

TerminalHost::TerminalHost(TerminalConsole& console, PaceSettings pace, ColourDepth depth, GraphicsChoice graphics,
                           bool utf8, TerminalKind kind)
    : PacedHost(pace, Clock::duration::zero(), console),
      depth_(depth),
      graphicsChoice_(graphics),
      utf8_(utf8),
      kind_(kind),
      words_(pace, utf8 ? TitleCharacters::Unicode : TitleCharacters::Ascii) {
  rawMode_.emplace(console_);
}

TerminalHost::~TerminalHost() { restoreTerminal(); }

void TerminalHost::programStarting(DisplaySurface& display, TypeAheadBuffer& typeAhead) {
  program_.meet(display, typeAhead, *this);
}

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
  rawMode_.reset();
}

bool TerminalHost::presentWanted() const {
  return pageChanged_ && !pictureDone_ && program_.display != nullptr && program_.display->inGraphicsMode();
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
  // Stopped and continued: a shell with job control may have put its own
  // mode back meanwhile.
  if (StopSignals::takeContinued() && rawMode_) rawMode_->reapply();
  if (StopSignals::takeResize()) {
    resized();
    return true;
  }
  input_.clear();
  switch (waitForTerminal(console_, deadline, input_)) {
    case TerminalWaitResult::Input:
      lastInput_ = Clock::now();
      takeInput(input_);
      if (replies_.takeTextAreaChange() && pictureOpen_) relayout();
      return true;
    case TerminalWaitResult::Woken:
      StopSignals::drainWake();  // what came is acted on at the next call
      return true;
    case TerminalWaitResult::Resized:
      resized();
      return true;
    case TerminalWaitResult::Deadline:
      return false;
    case TerminalWaitResult::Closed:
      break;
  }
  throw ProgramEnd{};  // the terminal has gone away: no one is watching
}

void TerminalHost::resized() {
  if (!pictureOpen_) return;
  // A size in pixels that the terminal said is for the old size: asked
  // again, and the picture laid out again when the answer comes.
  if (replies_.replies().textArea) ask(textAreaQuery(), 1);
  relayout();
}

void TerminalHost::takeInput(std::string_view bytes) {
  keys_.clear();
  replies_.feed(bytes, keys_);
  decodeKeys();
}

void TerminalHost::decodeKeys() {
  for (const char byte : keys_) push(decoder_.feed(static_cast<std::uint8_t>(byte)));
}

void TerminalHost::push(std::optional<KeyEntry> key) {
  if (key && program_.typeAhead != nullptr) program_.typeAhead->push(*key);
}

std::optional<TerminalHost::Clock::time_point> TerminalHost::decoderDeadline() const {
  if (!decoder_.pending() && !replies_.pending()) return std::nullopt;
  const Clock::time_point quiet = lastInput_ + TerminalKeyDecoder::kLoneEscTimeout;
  const bool awaited = replies_.pending() && replies_.awaitedAnswers() < awaitedAnswers_ && quiet < awaitedUntil_;
  return awaited ? std::min(lastInput_ + kSlowAnswerGap, awaitedUntil_) : quiet;
}

void TerminalHost::ask(std::string_view queries, std::uint64_t answers) {
  console_.writeTerminal(queries);
  awaitedAnswers_ = replies_.awaitedAnswers() + answers;
  awaitedUntil_ = Clock::now() + kSlowAnswerWindow;
}

void TerminalHost::flushDecoderIfQuiet(Clock::time_point now) {
  const auto quiet = decoderDeadline();
  if (!quiet || now < *quiet) return;
  // What the filter held is no answer after all: keys, or what is left of them.
  keys_.clear();
  replies_.flush(keys_);
  decodeKeys();
  push(decoder_.flush());
}

bool TerminalHost::playbackStarting() {
  playing_ = true;
  pageChanged_ = true;
  return true;
}

void TerminalHost::commitShown(std::uint64_t commitNumber) { setTitle(words_.drawingTitle(commitNumber)); }

void TerminalHost::frameDelayShown(Single frameDelay) {
  if (!shownDelay_ || *shownDelay_ != frameDelay.value()) {
    shownDelay_ = frameDelay.value();
    setTitle(words_.playingTitle(frameDelay));
  }
}

void TerminalHost::setTitle(const std::string& title) {
  if (!kind_.title || !pictureOpen_ || title == title_) return;
  title_ = title;
  std::string control;
  if (!titleSaved_) control += kSaveTitle;
  titleSaved_ = true;
  control += "\x1b]2;" + title + "\x1b\\";
  console_.writeTerminal(control);
}

void TerminalHost::presentIfDue(Clock::time_point now) {
  if (!presentWanted() || now < nextPresent_) return;
  if (!pictureOpen_) openPicture();
  output_.clear();
  showPage(program_.display->page(kDisplayPage));
  console_.writeTerminal(output_);
  pageChanged_ = false;
  // Counted from the end of the write, so a slow link gets its breath.
  nextPresent_ = Clock::now() + kPresentInterval;
}

void TerminalHost::showPage(const Page& page) {
  // While nothing is lit the picture is black by design: a notice says so,
  // and goes with the first mark.
  const Notice wanted = !pageIsBlack(page) ? Notice::None : playing_ ? Notice::EmptyPlayback : Notice::Start;
  if (wanted != Notice::None) {
    if (wanted == noticeShown_) return;
    const std::string black = cells_->blackBackground();
    output_ += "\x1b[0;" + black + "m\x1b[2J";
    appendNotice(wanted == Notice::Start ? words_.startNotice() : words_.emptyPlaybackNotice(), columns_, rows_,
                 "0;" + std::string(kNoticeForeground) + ";" + black, output_);
    noticeShown_ = wanted;
    // What the picture drew is gone: it draws everything again.
    cells_->redrawAll();
    if (graphics_) graphics_->redrawAll(output_);
    return;
  }
  noticeShown_ = Notice::None;
  if (graphicsShown_)
    graphics_->render(page, program_.display->palette(), output_);
  else
    cells_->render(page, output_);
}

void TerminalHost::openPicture() {
  // Asked on the text screen, which the picture clears: a terminal that
  // shows a question instead of taking it shows it there.
  console_.openTextScreen();
  console_.writeTerminal(kOpenPicture);
  askTerminal();
  const TerminalReplies& replies = replies_.replies();
  // Black to the window's edge: the border a terminal keeps around its
  // cells is in its default background, given back at the end.
  if (replies.background) console_.writeTerminal(setDefaultBackground(kBlackColourName));
  const std::array<Rgb, 16> terminalColours = terminalPalette(replies);
  cells_.emplace(depth_, terminalColours, utf8_ && kind_.braille);
  if (const auto denied = deniedGraphics(graphicsChoice_, replies, kind_.kittyQuery)) {
    afterword_ = std::string(kCommandName) + ": " + *denied + "; the picture was drawn in character cells instead";
    graphicsChoice_ = GraphicsChoice::Cells;
  }
  if (const auto kind = graphicsFor(graphicsChoice_, replies)) {
    const ColourCodes codes = colourCodes(depth_, terminalColours);
    graphics_.emplace(*kind, codes.background[codes.shownAs[0]]);
  }
  pictureOpen_ = true;
  relayout();
}

void TerminalHost::askTerminal() {
  if (!kind_.answersQueries) return;
  // The text area's size and the device attributes are the answers that
  // every terminal that shows images gives.
  ask(terminalQueries(kind_.kittyQuery), 2);
  // The device attributes come last: with them, everything else has come.
  const auto deadline = Clock::now() + kAnswerTimeout;
  while (!replies_.replies().attributesSeen && Clock::now() < deadline) waitOnce(deadline);
}

bool TerminalHost::closePicture() {
  pictureDone_ = true;
  if (!pictureOpen_) return false;
  if (graphics_) {
    output_.clear();
    graphics_->close(output_);
    console_.writeTerminal(output_);
  }
  if (const auto& background = replies_.replies().background) console_.writeTerminal(setDefaultBackground(*background));
  if (titleSaved_) console_.writeTerminal(kRestoreTitle);
  titleSaved_ = false;
  console_.writeTerminal(TerminalConsole::kPlainColoursAndCursor);
  pictureOpen_ = false;
  return true;
}

void TerminalHost::relayout() {
  const TerminalSize size = terminalSize(console_).value_or(TerminalSize{kFallbackColumns, kFallbackRows, {}});
  const int columns = size.columns, rows = size.rows;
  columns_ = columns;
  rows_ = rows;
  noticeShown_ = Notice::None;
  PixelSize area = size.area;
  if (area.width <= 0 || area.height <= 0) area = replies_.replies().textArea.value_or(PixelSize{});
  area = believableTextArea(columns, rows, area);
  output_.clear();
  graphicsShown_ = graphics_ && graphics_->resize(columns, rows, area, output_);
  console_.writeTerminal(output_);
  const bool cellSizeKnown = area.width > 0;
  if (!graphicsShown_)
    cells_->resize(columns, rows, cellSizeKnown ? area.width / columns : 1, cellSizeKnown ? area.height / rows : 2);
  pageChanged_ = true;
}

}  // namespace lattice
