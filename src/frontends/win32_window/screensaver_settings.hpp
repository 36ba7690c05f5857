#pragma once
// What the screensaver's settings dialog keeps: the speed, in a file of
// lines "NAME=VALUE" under the user's roaming application data
// (%APPDATA%\lattice-cartoon\screensaver.ini), which the screensaver reads
// at each start. A line it does not know, or a value out of range, is left
// out as if it were not there: the default stands.

#include <optional>
#include <string>
#include <string_view>

#include "frontends/common/hosts/screensaver_restart.hpp"

namespace lattice {

struct SaverSettings {
  double speed = 1.0;
  double restartMinutes = kScreensaverRestartMinutes;
  friend bool operator==(const SaverSettings&, const SaverSettings&) = default;
};

SaverSettings parseSaverSettings(std::string_view text);
// A value as the file and the dialog write it: the fewest digits that read
// back as the same number ("1", "0.5", "2.25").
std::string settingNumber(double value);
std::string formatSaverSettings(const SaverSettings& settings);

// The settings file's path (UTF-8, the program's code page); nothing where
// %APPDATA% is not set.
std::optional<std::string> saverSettingsPath();
// The file's settings, or the defaults where there is none.
SaverSettings loadSaverSettings();
// Writes the file whole or not at all; false with the reason in `error`.
bool saveSaverSettings(const SaverSettings& settings, std::string& error);

}  // namespace lattice
