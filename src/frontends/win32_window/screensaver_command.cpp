/*
 * Turns a screensaver's arguments into a mode and an optional window number. The first argument
 * gives the letter and perhaps the number after a colon; otherwise the second argument is taken as
 * the number. The mode then decides whether a number is required, allowed or refused, and only
 * after that are surplus arguments and the number itself checked.
 */
#include "frontends/win32_window/screensaver_command.hpp"

#include "frontends/common/hosts/decimal_number.hpp"
#include "frontends/common/process/failure_report.hpp"

namespace lattice {

std::optional<ScreensaverCommand> parseScreensaverCommand(const std::vector<std::string>& arguments,
                                                          std::string& error) {
  ScreensaverCommand command;
  // No arguments leave the defaults: the settings, with no owner window.
  if (arguments.empty()) return command;
  const std::string& first = arguments[0];
  if (first.size() < 2 || (first[0] != '/' && first[0] != '-')) {
    error = "a screensaver takes /s, /p WINDOW or /c, not " + quotedExcerpt(first);
    return std::nullopt;
  }
  // Setting bit 0x20 makes an ASCII capital small: 'S' (0x53) becomes 's' (0x73).
  const char letter = static_cast<char>(first[1] | 0x20);
  // The window's number: after a colon, else the next argument.
  std::optional<std::string> number;
  if (first.size() > 2) {
    if (first[2] != ':') {
      error = "a screensaver takes /s, /p WINDOW or /c, not " + quotedExcerpt(first);
      return std::nullopt;
    }
    number = first.substr(3);
  } else if (arguments.size() > 1) {
    number = arguments[1];
  }
  // How many arguments the command uses up, and so the index of the first surplus one: 1 for "/c"
  // or "/p:123", 2 for "/p 123".
  const std::size_t expected = first.size() > 2 || !number ? 1 : 2;
  switch (letter) {
    case 's':
      command.mode = ScreensaverCommand::Mode::FullScreen;
      // Whatever follows /s was taken as a number above, so it is refused here, before the count
      // is checked.
      if (number) {
        error = "/s takes no window";
        return std::nullopt;
      }
      return command;
    case 'c':
      command.mode = ScreensaverCommand::Mode::Settings;
      break;
    case 'p':
      command.mode = ScreensaverCommand::Mode::Preview;
      if (!number) {
        error = "/p needs the window to draw the preview in";
        return std::nullopt;
      }
      break;
    default:
      error = "a screensaver takes /s, /p WINDOW or /c, not " + quotedExcerpt(first);
      return std::nullopt;
  }
  if (arguments.size() > expected) {
    error = "a screensaver takes nothing after its window, not " + quotedExcerpt(arguments[expected]);
    return std::nullopt;
  }
  if (number) {
    // Window handles are numbers in decimal; 0 is none.
    std::uintptr_t window = 0;
    if (!parseWholeNumber(*number, window) || window == 0) {
      error = "the screensaver's window must be a number above 0, not " + quotedExcerpt(*number);
      return std::nullopt;
    }
    command.window = window;
  }
  return command;
}

}  // namespace lattice
