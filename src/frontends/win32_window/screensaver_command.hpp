#pragma once
// The command line that Windows gives a screensaver (.scr): /s runs it full
// screen, /p HWND draws the preview in that window, /c (or nothing at all)
// opens its settings, /c:HWND over that window. The letter may be either
// case, after / or -, and the window's number after a colon or a space.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lattice {

struct ScreensaverCommand {
  enum class Mode { Settings, FullScreen, Preview };
  Mode mode = Mode::Settings;
  // The preview's parent window, or the window the settings belong to
  // (0: none).
  std::uintptr_t window = 0;
  friend bool operator==(const ScreensaverCommand&, const ScreensaverCommand&) = default;
};

// Nothing, with the reason in `error`, for a command line Windows does not
// make.
std::optional<ScreensaverCommand> parseScreensaverCommand(const std::vector<std::string>& arguments,
                                                          std::string& error);

}  // namespace lattice
