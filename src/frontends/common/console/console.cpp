#include "frontends/common/console/console.hpp"

#include <string>

#include "frontends/common/outputs/standard_output.hpp"
#include "frontends/common/process/stop_signals.hpp"

namespace lattice {

namespace {

constexpr std::string_view kClearAndHome = "\x1b[H\x1b[2J";
constexpr std::string_view kEnterAlternateScreen = "\x1b[?1049h";
constexpr std::string_view kLeaveAlternateScreen = "\x1b[?1049l";

}  // namespace

void TerminalConsole::openTextScreen() {
  if (fd_ < 0 || textScreenOpen_) return;
  writeTerminal(kEnterAlternateScreen);
  textScreenOpen_ = true;
  // What a crash sends, whatever the screen shows then: colours, cursor and
  // the main screen back.
  StopSignals::setCrashReset(fd_, std::string(kPlainColoursAndCursor) + std::string(kLeaveAlternateScreen));
}

void TerminalConsole::closeTextScreen() {
  if (!textScreenOpen_) return;
  writeTerminal(kLeaveAlternateScreen);
  textScreenOpen_ = false;
  StopSignals::clearCrashReset();
}

void TerminalConsole::printLine(std::string_view text) {
  openTextScreen();
  writeTerminal(text);
  writeTerminal("\r\n");
}

void TerminalConsole::clear() {
  openTextScreen();
  writeTerminal(kClearAndHome);
}

void TerminalConsole::writeStandardOutput(std::string_view text) {
  if (standardOutputIsTerminal() && !isInteractive()) closeTextScreen();
  writeToStandardOutput(text);
}

void TerminalConsole::finish() {
  if (!textScreenOpen_) return;  // a report stands on the user's screen, or nothing was ever shown
  writeTerminal(kClearAndHome);
  closeTextScreen();
}

}  // namespace lattice
