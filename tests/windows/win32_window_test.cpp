// The pure parts of the Win32 window and screensaver: Win32's virtual keys
// as the PC keyboard's entries, the command line Windows gives a .scr, and
// the screensaver's settings file.

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/win32_window/screensaver_command.hpp"
#include "frontends/win32_window/screensaver_settings.hpp"
#include "frontends/win32_window/win32_keys.hpp"
#include "platform/pc_keys.hpp"

namespace lattice {
namespace {

// The tests check tables of inputs against the results they must give, then the settings file on
// disk. A key goes through win32KeyPress, with the layout's character and the modifiers, into
// mapKeyPress, and describe() turns entries into text so that a failure can be read. Command lines
// and settings text go straight to their parsers. Only the last test changes the environment: it
// points APPDATA at a scratch folder and must put it back.
std::string describe(const std::optional<KeyEntry>& entry) {
  if (!entry) return "nothing";
  std::ostringstream text;
  // The int casts print numbers where a byte would be streamed as a character: the entry for k
  // reads {107, 0}.
  text << '{' << int{entry->character} << ", " << int{entry->scanCode} << '}';
  return text.str();
}

constexpr Win32Modifiers kNone{};
constexpr Win32Modifiers kShift{.shift = true};
constexpr Win32Modifiers kCtrl{.ctrl = true};
constexpr Win32Modifiers kAlt{.alt = true};
// Windows reports AltGr as Ctrl and Alt held together, so both are set.
constexpr Win32Modifiers kAltGr{.ctrl = true, .alt = true};
constexpr Win32Modifiers kCaps{.capsLock = true};

// The letter comes from unshifted, not from virtualKey: 'Q' with 'A' must give {'a', 0}. An empty
// expected means that the press gives no entry.
struct KeyCase {
  const char* name;
  unsigned virtualKey;
  unsigned unshifted;  // what a layout says the key types
  Win32Modifiers modifiers;
  std::optional<KeyEntry> expected;
};

// The layout's characters here are the US layout's, as MapVirtualKeyW gives
// them: letters as capitals, a dead key with its high bit set.
TEST(Win32Keys, GiveTheBiosEntries) {
  // Ctrl with a letter gives the letter's place in the alphabet: C is {3, 0}. M is the 13th, and
  // Ctrl+M must equal the whole Enter entry, scan code included.
  const KeyCase cases[] = {
      {"Enter", VK_RETURN, '\r', kNone, kPcEnter},
      {"Esc", VK_ESCAPE, 0x1B, kNone, kPcEsc},
      {"left arrow", VK_LEFT, 0, kNone, KeyEntry{0, kPcLeft.plain}},
      {"right arrow", VK_RIGHT, 0, kNone, KeyEntry{0, kPcRight.plain}},
      {"Ctrl+left arrow", VK_LEFT, 0, kCtrl, KeyEntry{0, kPcLeft.control}},
      {"keypad 4, Num Lock on", VK_NUMPAD4, 0, kNone, KeyEntry{'4', 0}},
      {"Ctrl+keypad 4, Num Lock on", VK_NUMPAD4, 0, kCtrl, std::nullopt},
      {"keypad 5, Num Lock off", VK_CLEAR, 0, kNone, std::nullopt},
      {"keypad .", VK_DECIMAL, 0, kNone, KeyEntry{'.', 0}},
      {"keypad +", VK_ADD, 0, kNone, KeyEntry{'+', 0}},
      {"Page Down", VK_NEXT, 0, kNone, KeyEntry{0, kPcPageDown.plain}},
      {"F1", VK_F1, 0, kNone, KeyEntry{0, 0x3B}},
      {"Shift+F10", VK_F10, 0, kShift, KeyEntry{0, 0x5D}},
      {"Alt+F12", VK_F12, 0, kAlt, KeyEntry{0, 0x8C}},
      {"F11 (full screen)", VK_F11, 0, kNone, std::nullopt},
      {"Alt+Enter (full screen)", VK_RETURN, '\r', kAlt, std::nullopt},
      {"Ctrl+Enter (a line feed)", VK_RETURN, '\r', kCtrl, KeyEntry{10, kPcEnter.scanCode}},
      {"a letter, as the layout names it", 'K', 'K', kNone, KeyEntry{'k', 0}},
      {"Shift+letter", 'K', 'K', kShift, KeyEntry{'K', 0}},
      {"Caps Lock letter", 'K', 'K', kCaps, KeyEntry{'K', 0}},
      {"Ctrl+M", 'M', 'M', kCtrl, kPcEnter},
      {"Ctrl+C", 'C', 'C', kCtrl, KeyEntry{3, 0}},
      {"a French layout's A key", 'Q', 'A', kNone, KeyEntry{'a', 0}},
      {"Shift+/", VK_OEM_2, '/', kShift, KeyEntry{'?', 0}},
      {"Shift+1", '1', '1', kShift, KeyEntry{'!', 0}},
      {"space", VK_SPACE, ' ', kNone, kPcSpace},
      {"Shift+Tab", VK_TAB, '\t', kShift, kPcShiftTab},
      {"Backspace", VK_BACK, '\b', kNone, kPcBackspace},
      {"Ctrl+Break", VK_CANCEL, 3, kCtrl, kCtrlBreakEntry},
      {"Pause alone", VK_PAUSE, 0, kNone, std::nullopt},
      {"a dead key", VK_OEM_6, 0x8000 | '^', kNone, std::nullopt},
      {"AltGr+q", 'Q', 'Q', kAltGr, std::nullopt},
      {"Alt+Esc", VK_ESCAPE, 0x1B, kAlt, std::nullopt},
      {"Shift alone", VK_SHIFT, 0, kShift, std::nullopt},
      {"a key beyond ASCII", VK_OEM_102, 0xE9, kNone, std::nullopt},
  };
  for (const KeyCase& c : cases)
    EXPECT_EQ(describe(mapKeyPress(win32KeyPress(c.virtualKey, c.unshifted, c.modifiers))), describe(c.expected))
        << c.name;
}

// F11 and Alt+Enter give no entry in the table above, so a press that toggles the screen does not
// also reach the program. Shift does not stop F11, and Alt counts only with Enter.
TEST(Win32Keys, FullScreenIsF11AndAltEnter) {
  EXPECT_TRUE(isFullscreenToggle(win32KeyPress(VK_F11, 0, kNone)));
  EXPECT_TRUE(isFullscreenToggle(win32KeyPress(VK_F11, 0, kShift)));
  EXPECT_TRUE(isFullscreenToggle(win32KeyPress(VK_RETURN, '\r', kAlt)));
  EXPECT_FALSE(isFullscreenToggle(win32KeyPress(VK_RETURN, '\r', kNone)));
  EXPECT_FALSE(isFullscreenToggle(win32KeyPress(VK_F10, 0, kAlt)));
}

// Whatever the modifiers, with the layout of the machine the test runs on,
// only Enter, Ctrl+M, Esc and the arrows give the four entries the program
// acts on.
TEST(Win32Keys, NoOtherKeyGivesEnterEscOrAnArrow) {
  const Win32Modifiers sets[] = {kNone, kShift, kCtrl, kAlt, kAltGr, kCaps, {.ctrl = true, .shift = true}};
  int checked = 0;
  for (unsigned key = 1; key < 256; ++key) {
    // The real layout's character, or 0 for a key that types none, so the sweep covers keys that
    // the US table does not list.
    const unsigned unshifted = MapVirtualKeyW(key, MAPVK_VK_TO_CHAR);
    for (const Win32Modifiers& modifiers : sets) {
      const std::optional<KeyEntry> entry = mapKeyPress(win32KeyPress(key, unshifted, modifiers));
      if (!entry) continue;
      ++checked;
      // The entry that came out picks the keys that may have made it; other entries pass. 'M' with
      // Ctrl may give 13, but 'M' alone may not. Esc has no such second way: a Ctrl+[ giving 27,
      // as on a terminal, would fail here.
      const bool allowed = entry->character == 13   ? key == VK_RETURN || (key == 'M' && modifiers.ctrl)
                           : entry->character == 27 ? key == VK_ESCAPE
                           : entry->character == 0 && entry->scanCode == kPcLeft.plain  ? key == VK_LEFT
                           : entry->character == 0 && entry->scanCode == kPcRight.plain ? key == VK_RIGHT
                                                                                        : true;
      EXPECT_TRUE(allowed) << "key " << key << " gives " << describe(entry);
    }
  }
  // The sweep tries 255 keys with 7 sets of modifiers, 1785 presses, and skips those without an
  // entry. Without this floor a mapping that gave nothing would pass.
  EXPECT_GT(checked, 300);
}

// The arguments leave out the program's name, so the empty list is a start without any. An empty
// expected means that the parser must refuse them.
struct CommandCase {
  std::vector<std::string> arguments;
  std::optional<ScreensaverCommand> expected;
};

TEST(ScreensaverCommand, TakesWhatWindowsGives) {
  using Mode = ScreensaverCommand::Mode;
  // The switch may start with / or -, with its letter in either case, and a window number may
  // follow a colon or be the next argument. /p must have one, decimal and not zero; /c may go
  // without, which gives 0; /s takes none. A number too big to hold is refused, not cut short.
  const CommandCase cases[] = {
      {{}, ScreensaverCommand{Mode::Settings, 0}},
      {{"/s"}, ScreensaverCommand{Mode::FullScreen, 0}},
      {{"/S"}, ScreensaverCommand{Mode::FullScreen, 0}},
      {{"-s"}, ScreensaverCommand{Mode::FullScreen, 0}},
      {{"/c"}, ScreensaverCommand{Mode::Settings, 0}},
      {{"/c:1234"}, ScreensaverCommand{Mode::Settings, 1234}},
      {{"/C", "5678"}, ScreensaverCommand{Mode::Settings, 5678}},
      {{"/p", "65552"}, ScreensaverCommand{Mode::Preview, 65552}},
      {{"/p:65552"}, ScreensaverCommand{Mode::Preview, 65552}},
      {{"/P", "1"}, ScreensaverCommand{Mode::Preview, 1}},
      // What Windows never gives.
      {{"/p"}, std::nullopt},
      {{"/p", "0"}, std::nullopt},
      {{"/p", "0x10"}, std::nullopt},
      {{"/p", "-3"}, std::nullopt},
      {{"/p", "99999999999999999999999"}, std::nullopt},
      {{"/p:"}, std::nullopt},
      {{"/p", "12", "13"}, std::nullopt},
      {{"/p:12", "13"}, std::nullopt},
      {{"/s", "12"}, std::nullopt},
      {{"/x"}, std::nullopt},
      {{"/sx"}, std::nullopt},
      {{"s"}, std::nullopt},
      {{"/"}, std::nullopt},
  };
  for (const CommandCase& c : cases) {
    std::string error;
    const std::optional<ScreensaverCommand> command = parseScreensaverCommand(c.arguments, error);
    std::string line;
    for (const std::string& argument : c.arguments) line += argument + ' ';
    EXPECT_EQ(command, c.expected) << line;
    // A message must come exactly when no command does, so a caller may go by either.
    EXPECT_EQ(error.empty(), command.has_value()) << line << ": " << error;
  }
}

TEST(SaverSettings, ReadsBackWhatItWrites) {
  // The comparison is exact: 0.1 + 0.2 is 0.30000000000000004, so a format with few digits would
  // read back as another number. 0.01 and 1000 must be accepted, while the next test has 0.001 and
  // 1001 refused.
  for (const double speed : {1.0, 0.01, 0.5, 2.25, 1000.0, 0.1 + 0.2}) {
    const SaverSettings settings{speed, 3.5};
    EXPECT_EQ(parseSaverSettings(formatSaverSettings(settings)), settings) << formatSaverSettings(settings);
  }
  // Fixes the text itself: both keys in this order, whole numbers without a decimal point, and CR
  // LF after each line.
  EXPECT_EQ(formatSaverSettings(SaverSettings{}), "speed=1\r\nrestart-minutes=2\r\n");
}

TEST(SaverSettings, KeepsTheDefaultsForWhatIsNotValid) {
  // A bad line leaves its own setting at the default and is no error. Lines may end in LF or CR
  // LF, and the last may have no ending. Spaces are not trimmed, an exponent as in 1e2 is refused,
  // and unknown keys or lines without = are passed over.
  const SaverSettings defaults;
  const struct {
    const char* text;
    SaverSettings expected;
  } cases[] = {
      {"", defaults},
      {"speed=2\n", {2.0, defaults.restartMinutes}},
      {"restart-minutes=10\r\nspeed=0.5\r\n", {0.5, 10.0}},
      {"speed=2", {2.0, defaults.restartMinutes}},
      {"speed=0.001\n", defaults},
      {"speed=1001\n", defaults},
      {"speed=-1\n", defaults},
      {"speed=1e2\n", defaults},
      {"speed=\n", defaults},
      {" speed=2\n", defaults},
      {"speed = 2\n", defaults},
      {"restart-minutes=0\n", defaults},
      {"restart-minutes=100000\n", defaults},
      {"colour=blue\nspeed\n=3\n", defaults},
  };
  for (const auto& c : cases) EXPECT_EQ(parseSaverSettings(c.text), c.expected) << c.text;
}

// The file is under %APPDATA%, made with its folder, and read back.
TEST(SaverSettings, AreKeptUnderAppData) {
  wchar_t scratch[MAX_PATH];
  ASSERT_NE(GetTempPathW(MAX_PATH, scratch), 0u);
  // GetTempPathW's result ends in a backslash, so the name can follow directly. The process id
  // keeps test processes that run at once apart.
  std::wstring appData = std::wstring(scratch) + L"saver-settings-" + std::to_wstring(GetCurrentProcessId());
  // The asserts come before APPDATA is changed: one that fails returns at once and would skip the
  // restoring at the end.
  ASSERT_TRUE(CreateDirectoryW(appData.c_str(), nullptr));
  wchar_t previous[MAX_PATH] = {};
  const bool hadAppData = GetEnvironmentVariableW(L"APPDATA", previous, MAX_PATH) > 0;
  SetEnvironmentVariableW(L"APPDATA", appData.c_str());
  // There is no file yet, and that must read as the defaults. From here on the checks are EXPECTs,
  // so a failure still reaches the clean-up.
  EXPECT_EQ(loadSaverSettings(), SaverSettings{});
  std::string error;
  // Only the scratch folder exists, so saving has to make lattice-cartoon in it first.
  EXPECT_TRUE(saveSaverSettings({0.25, 5.0}, error)) << error;
  // The extra parentheses keep the macro from taking the comma between the braces as one between
  // its own arguments.
  EXPECT_EQ(loadSaverSettings(), (SaverSettings{0.25, 5.0}));
  const std::wstring file = appData + L"\\lattice-cartoon\\screensaver.ini";
  EXPECT_NE(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
  // RemoveDirectoryW takes only empty folders, so the file goes first, then its folder, then the
  // scratch folder.
  DeleteFileW(file.c_str());
  RemoveDirectoryW((appData + L"\\lattice-cartoon").c_str());
  RemoveDirectoryW(appData.c_str());
  // A null value deletes the variable, which is how it was if the test found none.
  SetEnvironmentVariableW(L"APPDATA", hadAppData ? previous : nullptr);
}

}  // namespace
}  // namespace lattice
