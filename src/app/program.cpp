#include "app/program.hpp"

#include <cmath>
#include <memory>

#include "platform/fpu_precision.hpp"
#include "platform/program_end.hpp"
#include "platform/run_time_error.hpp"

namespace lattice {

namespace {
constexpr std::uint32_t kPiValueBits = 0x40490F4F;  // 3.1415594, a little below pi
}

Program::Program(Host& host, SceneEntry scene) : host_(host), scene_(scene), display_(host), keyboard_(host) {}

void Program::run() {
  const FpuPrecision precision;
  try {
    host_.programStarting(display_, keyboard_.buffer());
    FpuPrecision::keep();
    StartUp();
  } catch (const ProgramEnd&) {
  } catch (const RunTimeError& error) {
    try {
      stopWithReport(error);
    } catch (const ProgramEnd&) {
    }
  }
  host_.programEnded();
}

void runProgram(Host& host, SceneEntry scene) { std::make_unique<Program>(host, scene)->run(); }

void Program::stopWithReport(const RunTimeError& error) {
  host_.writeStandardOutput(formatReport(error));
  if (!host_.consoleIsInteractive()) return;
  host_.writeStandardOutput("\r\nHit any key to return to system");
  host_.pauseBeforeKey();
  keyboard_.buffer().clear();
  host_.awaitKey(keyboard_.buffer());
  keyboard_.buffer().pop();
  host_.writeStandardOutput("\r\n");
}

void Program::StartUp() {
  display_.PrintLine("1");
  frameDelay = kStartingFrameDelay;
  piValue = Single::fromBits(kPiValueBits);
  display_.ClearScreen();
  display_.SelectScreen(7, 1, 0);
  display_.ClearScreen();
  display_.SetColours(7);
  display_.SetWindow(0, 1, 600, 400, 0);
  display_.ClearScreen();
  scene_(*this);
  PlayBack();
}

int Program::pageNumber() const { return Extended(pageCounter).roundToInt16(); }

void Program::CommitStep() {
  const int page = pageNumber();
  display_.SelectScreen(7, page, 0);
  if (host_.watchesEveryStep()) {
    display_.CopyPage(pageNumber(), 0);
  } else {
    uncopiedPage_ = pageNumber();
  }
  ++commits_;
  host_.stepCommitted(commits_);
  FpuPrecision::keep();
  pageCounter = pageCounter + 1;
  if (pageCounter > kLastFramePage) pageCounter = kFirstFramePage;
  // Playback never returns, so the drawing routines that called us are
  // never resumed.
  if (PollKey() == KeyString::ofCode(kEnterCode)) PlayBack();
}

void Program::PlayBack() {
  // Nothing is drawn after the last commit, so its page still holds what
  // that commit would have copied.
  if (uncopiedPage_ != 0) display_.CopyPage(uncopiedPage_, 0);
  uncopiedPage_ = 0;
  if (!host_.playbackStarting()) EndProgram();
  FpuPrecision::keep();
  pageCounter = kFirstFramePage;
  for (;;) {
    display_.CopyPage(pageNumber(), 0);
    host_.frameShown(frameDelay);
    PaceFrame();
    pageCounter = pageCounter + 1;
    if (pageCounter > kLastFramePage) pageCounter = kFirstFramePage;
    if (PollKey() == KeyString::ofCode(kEnterCode)) EndProgram();
  }
}

void Program::PaceFrame() {
  lastKey = PollKey();
  if (lastKey.secondCharacter() == KeyString::ofCode(kLeftArrowScan)) frameDelay = frameDelay * 2;
  if (lastKey.secondCharacter() == KeyString::ofCode(kRightArrowScan)) frameDelay = frameDelay / 2;
  if (lastKey == KeyString::ofCode(kEscCode)) EndProgram();
  if (frameDelay < 1) frameDelay = 1;
  host_.waitPasses(waitPassCount(frameDelay));
  FpuPrecision::keep();
}

void Program::EndProgram() { throw ProgramEnd{}; }

double waitPassCount(Single delay) {
  // Below 2^24 the count-down subtracts exactly and stops after ceil(delay)
  // passes; above it a Single cannot count down by one any more, and the
  // count is taken to be the same, delay itself being whole there.
  const double whole = std::ceil(static_cast<double>(delay.value()));
  return whole < 1.0 ? 1.0 : whole;
}

}  // namespace lattice
