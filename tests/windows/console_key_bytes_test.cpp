// The Windows console's key events, through the same decoder as a POSIX
// terminal's bytes: each key comes out as the PC key that the same key on
// a POSIX terminal gives, with its modifiers, once per repeat, and nothing
// comes of a release, a modifier alone or a character the program cannot
// know.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/terminal/console_key_bytes_win32.hpp"
#include "frontends/terminal/key_decoder.hpp"
#include "platform/pc_keys.hpp"

namespace lattice {
namespace {

KEY_EVENT_RECORD press(WORD key, wchar_t character = 0, DWORD state = 0, WORD repeat = 1) {
  KEY_EVENT_RECORD event{};
  event.bKeyDown = TRUE;
  event.wRepeatCount = repeat;
  event.wVirtualKeyCode = key;
  event.uChar.UnicodeChar = character;
  event.dwControlKeyState = state;
  return event;
}

// The keys the decoder makes of the events' bytes, the quiet spell after
// them included (a lone ESC is the Esc key only then).
std::vector<KeyEntry> keysOf(const std::vector<KEY_EVENT_RECORD>& events) {
  std::string bytes;
  for (const auto& event : events) appendConsoleKeyBytes(event, bytes);
  TerminalKeyDecoder decoder;
  std::vector<KeyEntry> keys;
  for (const char byte : bytes)
    if (const auto key = decoder.feed(static_cast<std::uint8_t>(byte))) keys.push_back(*key);
  if (const auto key = decoder.flush()) keys.push_back(*key);
  return keys;
}

KeyEntry extended(std::uint8_t scanCode) { return KeyEntry{0, scanCode}; }

TEST(ConsoleKeys, EachKeyIsThePcKeyAPosixTerminalGives) {
  struct Case {
    const char* name;
    KEY_EVENT_RECORD event;
    KeyEntry key;
  };
  const Case cases[] = {
      // Esc comes without its character from some consoles, with it from others.
      {"Esc", press(VK_ESCAPE), kPcEsc},
      {"Esc with its character", press(VK_ESCAPE, L'\x1b'), kPcEsc},
      {"Enter", press(VK_RETURN, L'\r'), kPcEnter},
      {"Backspace", press(VK_BACK, L'\b'), kPcBackspace},
      {"Shift+Tab", press(VK_TAB, L'\t', SHIFT_PRESSED), kPcShiftTab},
      {"a", press('A', L'a'), KeyEntry{'a', 0}},
      {"Ctrl+A", press('A', L'\x01', LEFT_CTRL_PRESSED), KeyEntry{1, 0}},
      {"Ctrl+C, a key in raw mode", press('C', L'\x03', RIGHT_CTRL_PRESSED), KeyEntry{3, 0}},
      {"AltGr's character", press('Q', L'@', RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED), KeyEntry{'@', 0}},
      {"Up", press(VK_UP), extended(kPcUp.plain)},
      {"Down", press(VK_DOWN), extended(kPcDown.plain)},
      {"Left", press(VK_LEFT), extended(kPcLeft.plain)},
      {"Right", press(VK_RIGHT), extended(kPcRight.plain)},
      {"Ctrl+Left", press(VK_LEFT, 0, LEFT_CTRL_PRESSED), extended(kPcLeft.control)},
      {"Ctrl+Right", press(VK_RIGHT, 0, RIGHT_CTRL_PRESSED), extended(kPcRight.control)},
      {"Shift+Up", press(VK_UP, 0, SHIFT_PRESSED), extended(kPcUp.shifted)},
      {"Home", press(VK_HOME), extended(kPcHome.plain)},
      {"Ctrl+End", press(VK_END, 0, LEFT_CTRL_PRESSED), extended(kPcEnd.control)},
      {"Insert", press(VK_INSERT), extended(kPcInsert.plain)},
      {"Delete", press(VK_DELETE), extended(kPcDelete.plain)},
      {"Page Up", press(VK_PRIOR), extended(kPcPageUp.plain)},
      {"Ctrl+Page Down", press(VK_NEXT, 0, LEFT_CTRL_PRESSED), extended(kPcPageDown.control)},
      {"F1", press(VK_F1), extended(pcFunctionKey(1).plain)},
      {"Shift+F4", press(VK_F4, 0, SHIFT_PRESSED), extended(pcFunctionKey(4).shifted)},
      {"F5", press(VK_F5), extended(pcFunctionKey(5).plain)},
      {"F6", press(VK_F6), extended(pcFunctionKey(6).plain)},
      {"F10", press(VK_F10), extended(pcFunctionKey(10).plain)},
      {"Ctrl+F11", press(VK_F11, 0, LEFT_CTRL_PRESSED), extended(pcFunctionKey(11).control)},
      {"F12", press(VK_F12), extended(pcFunctionKey(12).plain)},
  };
  for (const Case& c : cases) {
    const std::vector<KeyEntry> keys = keysOf({c.event});
    ASSERT_EQ(keys.size(), 1u) << c.name;
    EXPECT_EQ(keys[0], c.key) << c.name << ": " << int{keys[0].character} << "/" << int{keys[0].scanCode};
  }
}

TEST(ConsoleKeys, ARepeatComesAsOftenAsItSays) {
  const std::vector<KeyEntry> keys = keysOf({press(VK_LEFT, 0, 0, 3)});
  EXPECT_EQ(keys, std::vector<KeyEntry>(3, extended(kPcLeft.plain)));
}

TEST(ConsoleKeys, NothingComesOfWhatIsNoKeyOfTheProgramsButTheKeysAroundItStay) {
  KEY_EVENT_RECORD release = press(VK_RETURN, L'\r');
  release.bKeyDown = FALSE;
  const std::vector<KEY_EVENT_RECORD> events = {
      release,
      press(VK_SHIFT, 0, SHIFT_PRESSED),
      press(0, L'\u00e9'),                 // beyond ASCII
      press(0, L'\xd83d'),                 // half of a character beyond the first plane
      press('X', L'x', LEFT_ALT_PRESSED),  // Alt with a key
      press(VK_F1, 0, LEFT_ALT_PRESSED),
      press(VK_RETURN, L'\r'),
      press(VK_ESCAPE),
  };
  EXPECT_EQ(keysOf(events), (std::vector<KeyEntry>{kPcEnter, kPcEsc}));
}

TEST(ConsoleKeys, TheTerminalsOwnBytesPassAsTheyCome) {
  // A console in virtual terminal input mode sends a cursor key, and a
  // terminal's answer, as characters; one that parses the answer sends its
  // ESC [ as Alt+[ (Wine): either way the bytes are the terminal's.
  std::string bytes;
  for (const wchar_t c : std::wstring(L"\x1b[A")) appendConsoleKeyBytes(press(0, c), bytes);
  appendConsoleKeyBytes(press(VK_OEM_4, L'[', LEFT_ALT_PRESSED), bytes);
  for (const wchar_t c : std::wstring(L"?62;4c")) appendConsoleKeyBytes(press(0, c), bytes);
  EXPECT_EQ(bytes, "\x1b[A\x1b[?62;4c");
}

}  // namespace
}  // namespace lattice
