/*
 * Reads and writes the screensaver's settings as short text lines in a file under the user's
 * application data. Loading finds the path, reads the file and parses it line by line over the
 * defaults, so an absent file or path simply gives the defaults. Saving goes the other way: it
 * formats the settings, makes the folder if needed and writes through an AtomicFile.
 */
#include "frontends/win32_window/screensaver_settings.hpp"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "frontends/common/hosts/decimal_number.hpp"
#include "frontends/common/hosts/speed_factor.hpp"
#include "frontends/common/outputs/atomic_file.hpp"
#include "frontends/common/outputs/wide_path_win32.hpp"

namespace lattice {

namespace {

constexpr char kFolder[] = "\\lattice-cartoon";
constexpr char kFile[] = "\\screensaver.ini";
// A restart within a day: anything longer is no screensaver's.
constexpr double kLongestRestartMinutes = 24 * 60;
// The file is a few short lines; anything longer is not ours.
constexpr long kLongestFile = 4096;

}  // namespace

// Tries 0, 1, 2 and more decimals until the text reads back as the value, and stops at 17 at the
// latest. 2.25 gives "2", then a one-decimal text, then "2.25", which matches. The buffer holds
// even the largest double, with 309 digits before the point.
std::string settingNumber(double value) {
  // Decimals without an exponent, which the file's numbers never have.
  char text[400];
  for (int decimals = 0;; ++decimals) {
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    if (decimals == 17 || std::strtod(text, nullptr) == value) return text;
  }
}

SaverSettings parseSaverSettings(std::string_view text) {
  SaverSettings settings;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // Without a newline `end` is npos and substr takes the rest, so a last line that is not ended
    // still counts.
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // formatSaverSettings ends its lines with CR LF; a CR left on would become part of the value.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view name = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);
    if (name == "speed") {
      // A value that does not parse changes nothing, so of several speed lines the last valid one
      // wins.
      if (const auto speed = parseSpeedFactor(value)) settings.speed = *speed;
    } else if (name == "restart-minutes") {
      double minutes = 0;
      // 0 is refused and 1440, a full day, is still accepted.
      if (parseDecimalNumber(value, minutes) && minutes > 0 && minutes <= kLongestRestartMinutes)
        settings.restartMinutes = minutes;
    }
  }
  return settings;
}

std::string formatSaverSettings(const SaverSettings& settings) {
  return "speed=" + settingNumber(settings.speed) + "\r\nrestart-minutes=" + settingNumber(settings.restartMinutes) +
         "\r\n";
}

std::optional<std::string> saverSettingsPath() {
  const DWORD size = GetEnvironmentVariableW(L"APPDATA", nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring folder(size, L'\0');
  // The first call's size counts the closing null and this call's result does not, so the resize
  // drops it. A variable that is set but empty ends as an empty folder.
  folder.resize(GetEnvironmentVariableW(L"APPDATA", folder.data(), size));
  if (folder.empty()) return std::nullopt;
  return narrowPath(folder) + kFolder + kFile;
}

SaverSettings loadSaverSettings() {
  const std::optional<std::string> path = saverSettingsPath();
  if (!path) return {};
  std::FILE* file = _wfopen(widePath(*path).c_str(), L"rb");
  if (!file) return {};
  std::string text(kLongestFile, '\0');
  // Cuts the buffer to the bytes really read; a failed read leaves it empty and so gives the
  // defaults.
  text.resize(std::fread(text.data(), 1, text.size(), file));
  std::fclose(file);
  return parseSaverSettings(text);
}

bool saveSaverSettings(const SaverSettings& settings, std::string& error) {
  const std::optional<std::string> path = saverSettingsPath();
  if (!path) {
    error = "APPDATA is not set: there is no folder for the settings";
    return false;
  }
  // Takes the file's name and its backslash off the path; sizeof counts the closing null, hence
  // the 1.
  const std::string folder = path->substr(0, path->size() - (sizeof kFile - 1));
  // Makes only the last folder of the path; one that is already there is no failure.
  if (!CreateDirectoryW(widePath(folder).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
    error = "cannot make " + folder + ": " + systemMessage(GetLastError());
    return false;
  }
  AtomicFile file(*path);
  const std::string text = formatSaverSettings(settings);
  // The order matters: commit is reached only when every byte was accepted, so a short write is
  // never committed.
  if (!file.file() || std::fwrite(text.data(), 1, text.size(), file.file()) != text.size() || !file.commit()) {
    error = file.error().empty() ? "cannot write " + *path : file.error();
    return false;
  }
  return true;
}

}  // namespace lattice
