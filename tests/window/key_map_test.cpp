// The window's keyboard as a PC keyboard: SDL key presses in, the BIOS's
// type-ahead entries out.

#include "frontends/window/key_map.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace lattice {
namespace {

// One row of the table below: a key press, as keycode and modifier mask, and what mapKeyPress()
// must return for it. std::nullopt means that the press gives no entry at all, which is not the
// same as an entry with character 0, such as the one for an arrow key.
struct Case {
  const char* name;
  SDL_Keycode key;
  Uint16 modifiers;
  std::optional<KeyEntry> expected;
};

// Entries are written as character, then scan code. Enter and Esc are known by their character,
// while the arrows have character 0 and differ only in the scan code. The table and the sweep over
// all keycodes both use these four, so a change here moves both expectations.
constexpr KeyEntry kEnter{13, 0x1C};
constexpr KeyEntry kEsc{27, 0x01};
constexpr KeyEntry kLeft{0, 0x4B};
constexpr KeyEntry kRight{0, 0x4D};

// Turns an entry into text that holds both of its fields, so equal texts mean equal entries. The
// int conversions make the stream write numbers: kEnter reads {13, 28}, in decimal, where a raw
// character 13 would put a carriage return into the message.
std::string describe(const std::optional<KeyEntry>& entry) {
  if (!entry) return "nothing";
  std::ostringstream text;
  text << '{' << int{entry->character} << ", " << int{entry->scanCode} << '}';
  return text.str();
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it, a failing parameter would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class KeyMapTest : public testing::TestWithParam<Case> {};

// Compares the descriptions instead of the entries, so that a failure shows readable values on
// both sides, such as {13, 28} against nothing, also when one side has no entry.
TEST_P(KeyMapTest, GivesTheBiosEntry) {
  const Case& c = GetParam();
  const std::optional<KeyEntry> entry = mapKeyPress({c.key, c.modifiers});
  EXPECT_EQ(describe(entry), describe(c.expected)) << c.name;
}

// Scan codes are those of the IBM PC keyboard BIOS (INT 16h) for a US layout.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyMapTest,
    testing::Values(
        // The keys the program acts on.
        Case{"Enter", SDLK_RETURN, KMOD_NONE, kEnter}, Case{"keypad Enter", SDLK_KP_ENTER, KMOD_NONE, kEnter},
        Case{"Ctrl+M", SDLK_m, KMOD_LCTRL, kEnter}, Case{"Shift+Enter", SDLK_RETURN, KMOD_LSHIFT, kEnter},
        Case{"Esc", SDLK_ESCAPE, KMOD_NONE, kEsc}, Case{"left arrow", SDLK_LEFT, KMOD_NONE, kLeft},
        Case{"right arrow", SDLK_RIGHT, KMOD_NONE, kRight}, Case{"keypad 4, Num Lock off", SDLK_KP_4, KMOD_NONE, kLeft},
        Case{"keypad 6, Num Lock off", SDLK_KP_6, KMOD_NONE, kRight},
        Case{"Shift+left arrow", SDLK_LEFT, KMOD_RSHIFT, kLeft},
        // Other cursor and function keys: code 0 and the scan code.
        Case{"up arrow", SDLK_UP, KMOD_NONE, KeyEntry{0, 0x48}},
        Case{"down arrow", SDLK_DOWN, KMOD_NONE, KeyEntry{0, 0x50}},
        Case{"Home", SDLK_HOME, KMOD_NONE, KeyEntry{0, 0x47}}, Case{"End", SDLK_END, KMOD_NONE, KeyEntry{0, 0x4F}},
        Case{"Page Up", SDLK_PAGEUP, KMOD_NONE, KeyEntry{0, 0x49}},
        Case{"Page Down", SDLK_PAGEDOWN, KMOD_NONE, KeyEntry{0, 0x51}},
        Case{"Insert", SDLK_INSERT, KMOD_NONE, KeyEntry{0, 0x52}},
        Case{"Delete", SDLK_DELETE, KMOD_NONE, KeyEntry{0, 0x53}}, Case{"F1", SDLK_F1, KMOD_NONE, KeyEntry{0, 0x3B}},
        Case{"F10", SDLK_F10, KMOD_NONE, KeyEntry{0, 0x44}}, Case{"F12", SDLK_F12, KMOD_NONE, KeyEntry{0, 0x86}},
        Case{"Shift+F1", SDLK_F1, KMOD_LSHIFT, KeyEntry{0, 0x54}},
        Case{"Ctrl+F1", SDLK_F1, KMOD_LCTRL, KeyEntry{0, 0x5E}}, Case{"Alt+F1", SDLK_F1, KMOD_LALT, KeyEntry{0, 0x68}},
        Case{"keypad 8, Num Lock off", SDLK_KP_8, KMOD_NONE, KeyEntry{0, 0x48}},
        Case{"Shift+Tab", SDLK_TAB, KMOD_LSHIFT, KeyEntry{0, 0x0F}},
        // Printable keys honour Shift and Caps Lock.
        Case{"k", SDLK_k, KMOD_NONE, KeyEntry{'k', 0}}, Case{"Shift+K", SDLK_k, KMOD_LSHIFT, KeyEntry{'K', 0}},
        Case{"Shift+M", SDLK_m, KMOD_RSHIFT, KeyEntry{'M', 0}},
        Case{"Caps Lock k", SDLK_k, KMOD_CAPS, KeyEntry{'K', 0}},
        Case{"Caps Lock Shift+k", SDLK_k, KMOD_CAPS | KMOD_LSHIFT, KeyEntry{'k', 0}},
        Case{"Shift+1", SDLK_1, KMOD_LSHIFT, KeyEntry{'!', 0}},
        Case{"Shift+/", SDLK_SLASH, KMOD_LSHIFT, KeyEntry{'?', 0}},
        Case{"Shift+'", SDLK_QUOTE, KMOD_LSHIFT, KeyEntry{'"', 0}},
        Case{"space", SDLK_SPACE, KMOD_NONE, KeyEntry{' ', 0x39}},
        Case{"keypad 4, Num Lock on", SDLK_KP_4, KMOD_NUM, KeyEntry{'4', 0}},
        Case{"Shift+keypad 4, Num Lock on", SDLK_KP_4, KMOD_NUM | KMOD_LSHIFT, kLeft},
        Case{"keypad +", SDLK_KP_PLUS, KMOD_NONE, KeyEntry{'+', 0}},
        Case{"Tab", SDLK_TAB, KMOD_NONE, KeyEntry{9, 0x0F}},
        Case{"Backspace", SDLK_BACKSPACE, KMOD_NONE, KeyEntry{8, 0x0E}},
        // Ctrl+letters are control codes and end nothing.
        Case{"Ctrl+C", SDLK_c, KMOD_LCTRL, KeyEntry{3, 0}}, Case{"Ctrl+A", SDLK_a, KMOD_RCTRL, KeyEntry{1, 0}},
        Case{"Ctrl+Shift+Z", SDLK_z, KMOD_LCTRL | KMOD_LSHIFT, KeyEntry{26, 0}},
        // Ctrl+Break is the entry that PollKey drops.
        Case{"Ctrl+Pause", SDLK_PAUSE, KMOD_LCTRL, kCtrlBreakEntry},
        Case{"Cancel", SDLK_CANCEL, KMOD_NONE, kCtrlBreakEntry},
        // Keys that must not pass for Enter, Esc or an arrow, or that give
        // no entry at all.
        Case{"Ctrl+[ (Esc's control code)", SDLK_LEFTBRACKET, KMOD_LCTRL, std::nullopt},
        Case{"Ctrl+Enter (a line feed)", SDLK_RETURN, KMOD_LCTRL, KeyEntry{10, 0x1C}},
        Case{"Ctrl+J", SDLK_j, KMOD_LCTRL, KeyEntry{10, 0}},
        Case{"Ctrl+left arrow", SDLK_LEFT, KMOD_LCTRL, KeyEntry{0, 0x73}},
        Case{"Ctrl+right arrow", SDLK_RIGHT, KMOD_RCTRL, KeyEntry{0, 0x74}},
        Case{"Ctrl+keypad 4, Num Lock off", SDLK_KP_4, KMOD_LCTRL, KeyEntry{0, 0x73}},
        Case{"Alt+Enter (full screen)", SDLK_RETURN, KMOD_LALT, std::nullopt},
        Case{"Alt+keypad Enter (full screen)", SDLK_KP_ENTER, KMOD_RALT, std::nullopt},
        Case{"F11 (full screen)", SDLK_F11, KMOD_NONE, std::nullopt},
        Case{"Alt+Esc", SDLK_ESCAPE, KMOD_LALT, std::nullopt},
        Case{"Alt+left arrow", SDLK_LEFT, KMOD_LALT, std::nullopt}, Case{"Alt+K", SDLK_k, KMOD_LALT, std::nullopt},
        Case{"AltGr+q", SDLK_q, KMOD_MODE, std::nullopt},
        Case{"keypad 5, Num Lock off", SDLK_KP_5, KMOD_NONE, std::nullopt},
        Case{"Pause alone", SDLK_PAUSE, KMOD_NONE, std::nullopt},
        Case{"Left Shift alone", SDLK_LSHIFT, KMOD_LSHIFT, std::nullopt},
        Case{"Caps Lock itself", SDLK_CAPSLOCK, KMOD_NONE, std::nullopt},
        Case{"non-ASCII key (e with acute)", 0xE9, KMOD_NONE, std::nullopt}));

// Checks the toggle from both sides. The table above expects no entry for F11, Alt+Enter and
// Alt+keypad Enter, so a press that switches full screen must not also reach the program as a key.
TEST(FullscreenToggle, IsF11AndAltEnterOnly) {
  EXPECT_TRUE(isFullscreenToggle({SDLK_F11, KMOD_NONE}));
  // Shift does not stop F11 from toggling, whereas Return needs Alt: with Ctrl it is the line feed
  // entry of the table.
  EXPECT_TRUE(isFullscreenToggle({SDLK_F11, KMOD_LSHIFT}));
  EXPECT_TRUE(isFullscreenToggle({SDLK_RETURN, KMOD_LALT}));
  EXPECT_TRUE(isFullscreenToggle({SDLK_KP_ENTER, KMOD_RALT}));
  EXPECT_FALSE(isFullscreenToggle({SDLK_RETURN, KMOD_NONE}));
  EXPECT_FALSE(isFullscreenToggle({SDLK_RETURN, KMOD_LCTRL}));
  EXPECT_FALSE(isFullscreenToggle({SDLK_F10, KMOD_NONE}));
}

// Whatever the modifiers, only the listed keys give the four key strings
// the program acts on: no other keycode of SDL's printable, function,
// cursor and keypad ranges may produce them.
TEST(KeyMap, NoOtherKeyGivesEnterEscOrAnArrow) {
  // Num Lock is tried alone and with Shift because the two cancel out on the keypad, and KMOD_MODE
  // stands for AltGr.
  const Uint16 modifierSets[] = {KMOD_NONE,
                                 KMOD_LSHIFT,
                                 KMOD_LCTRL,
                                 KMOD_LALT,
                                 KMOD_NUM,
                                 KMOD_CAPS,
                                 KMOD_LCTRL | KMOD_LSHIFT,
                                 KMOD_NUM | KMOD_LSHIFT,
                                 KMOD_MODE};
  // Says whether a key may give this entry. It compares whole entries, scan code included, so the
  // caller must first bring the entry to one of the four constants; anything else counts as
  // allowed.
  const auto allowed = [](SDL_Keycode key, Uint16 modifiers, KeyEntry entry) {
    const bool ctrl = (modifiers & KMOD_CTRL) != 0;
    // A keypad digit acts as a cursor key when Num Lock and Shift are both off or both on. With
    // Num Lock alone, true == false gives false, so keypad 4 must not be a left arrow; with Shift
    // added it may be one again.
    const bool cursorPad = ((modifiers & KMOD_NUM) != 0) == ((modifiers & KMOD_SHIFT) != 0);
    // SDLK_RETURN2 is the second Return key that some keyboards have.
    if (entry == kEnter)
      return key == SDLK_RETURN || key == SDLK_RETURN2 || key == SDLK_KP_ENTER || (key == SDLK_m && ctrl);
    if (entry == kEsc) return key == SDLK_ESCAPE;
    if (entry == kLeft) return key == SDLK_LEFT || (key == SDLK_KP_4 && cursorPad);
    if (entry == kRight) return key == SDLK_RIGHT || (key == SDLK_KP_6 && cursorPad);
    return true;
  };
  std::vector<SDL_Keycode> keys;
  // SDL uses the character itself as the keycode of a key that has one, so this range holds the
  // printable keys along with Return (13), Esc (27) and Delete (127). It starts at 1 because 0 is
  // SDLK_UNKNOWN.
  for (SDL_Keycode key = 1; key < 256; ++key) keys.push_back(key);
  // Keys without a character have keycodes made from their scancode, far above 255, and need this
  // second range. The cast is there because a C++ enum has no ++ of its own.
  for (SDL_Scancode scan = SDL_SCANCODE_CAPSLOCK; scan < SDL_NUM_SCANCODES; scan = static_cast<SDL_Scancode>(scan + 1))
    keys.push_back(SDL_SCANCODE_TO_KEYCODE(scan));
  int checked = 0;
  for (const SDL_Keycode key : keys) {
    for (const Uint16 modifiers : modifierSets) {
      const std::optional<KeyEntry> entry = mapKeyPress({key, modifiers});
      // A press without an entry cannot be mistaken for one of the four keys, so it is neither
      // judged nor counted.
      if (!entry) continue;
      ++checked;
      // A character code of 13 or 27, or code 0 with K or M, is what the
      // program compares; the scan code of a character does not matter.
      const bool enterLike = entry->character == 13;
      const bool escLike = entry->character == 27;
      const bool arrowLike = entry->character == 0 && (entry->scanCode == 0x4B || entry->scanCode == 0x4D);
      if (enterLike || escLike || arrowLike) {
        // Puts the usual scan code in place of the actual one, so that allowed() recognises the
        // key by what the program compares. If Ctrl+[ gave character 27 with some other scan code,
        // it would become kEsc here and be refused, since the key is not SDLK_ESCAPE. At most one
        // of the three flags is set, because each needs a different character.
        const KeyEntry canonical = enterLike ? kEnter : escLike ? kEsc : entry->scanCode == 0x4B ? kLeft : kRight;
        EXPECT_TRUE(allowed(key, modifiers, canonical))
            << "keycode " << key << " with modifiers " << modifiers << " gives " << describe(entry);
      }
    }
  }
  // Keeps the sweep from passing without having tested anything: if mapKeyPress() returned nothing
  // for every press, no expectation in the loop would run.
  EXPECT_GT(checked, 500);
}

}  // namespace
}  // namespace lattice
