#include "frontends/window/key_map.hpp"

#include <array>
#include <string_view>

#include "platform/pc_keys.hpp"

namespace lattice {

namespace {

// PC scan codes of the extended keys, as the BIOS reports them.
constexpr std::uint8_t kEscScan = kPcEsc.scanCode;
constexpr std::uint8_t kBackspaceScan = kPcBackspace.scanCode;
constexpr std::uint8_t kTabScan = kPcTab.scanCode;
constexpr std::uint8_t kEnterScan = kPcEnter.scanCode;
constexpr std::uint8_t kSpaceScan = kPcSpace.scanCode;

constexpr KeyEntry extended(std::uint8_t scan) { return KeyEntry{0, scan}; }
constexpr KeyEntry character(std::uint8_t code, std::uint8_t scan = 0) { return KeyEntry{code, scan}; }

bool held(KeyPress press, Uint16 mask) { return (press.modifiers & mask) != 0; }
bool ctrl(KeyPress press) { return held(press, KMOD_CTRL); }
bool shift(KeyPress press) { return held(press, KMOD_SHIFT); }
// AltGr counts as Alt: the characters it makes on other layouts are not
// keys of the US layout.
bool alt(KeyPress press) { return held(press, KMOD_ALT | KMOD_MODE); }

// Shift leaves the cursor keys as they are; Ctrl has codes of its own.
std::optional<KeyEntry> cursor(PcKey key, KeyPress press) { return extended(ctrl(press) ? key.control : key.plain); }

// F1 to F12 (F11 is taken by full screen); Alt wins over Ctrl over Shift.
std::optional<KeyEntry> functionKey(int number, KeyPress press) {
  const PcKey key = pcFunctionKey(number);
  if (alt(press)) return extended(key.alt);
  if (ctrl(press)) return extended(key.control);
  if (shift(press)) return extended(key.shifted);
  return extended(key.plain);
}

// The US layout's Shift row: each character of kUnshifted becomes the one at
// the same place in kShifted.
constexpr std::string_view kUnshifted = "1234567890-=[]\\;',./`";
constexpr std::string_view kShifted = "!@#$%^&*()_+{}|:\"<>?~";

std::optional<KeyEntry> printable(char code, KeyPress press) {
  const bool letter = code >= 'a' && code <= 'z';
  if (ctrl(press)) {
    // Only Ctrl+letters have control codes here: Ctrl+[ would be Esc.
    if (!letter) return std::nullopt;
    return character(static_cast<std::uint8_t>(code - 'a' + 1), code == 'm' ? kEnterScan : 0);
  }
  if (letter) {
    const bool upper = shift(press) != held(press, KMOD_CAPS);
    return character(static_cast<std::uint8_t>(upper ? code - 'a' + 'A' : code));
  }
  if (shift(press)) {
    const auto at = kUnshifted.find(code);
    if (at != std::string_view::npos) return character(static_cast<std::uint8_t>(kShifted[at]));
  }
  return character(static_cast<std::uint8_t>(code), code == ' ' ? kSpaceScan : 0);
}

// The keypad: cursor keys with Num Lock off, digits with it on; Shift turns
// one into the other, as on the PC.
std::optional<KeyEntry> keypad(SDL_Keycode key, KeyPress press) {
  struct Pad {
    SDL_Keycode key;
    char digit;
    std::optional<PcKey> cursorKey;
  };
  static constexpr std::array<Pad, 11> kPads = {{
      {SDLK_KP_7, '7', kPcHome},
      {SDLK_KP_8, '8', kPcUp},
      {SDLK_KP_9, '9', kPcPageUp},
      {SDLK_KP_4, '4', kPcLeft},
      {SDLK_KP_5, '5', {}},
      {SDLK_KP_6, '6', kPcRight},
      {SDLK_KP_1, '1', kPcEnd},
      {SDLK_KP_2, '2', kPcDown},
      {SDLK_KP_3, '3', kPcPageDown},
      {SDLK_KP_0, '0', kPcInsert},
      {SDLK_KP_PERIOD, '.', kPcDelete},
  }};
  const bool cursorMode = held(press, KMOD_NUM) == shift(press);
  for (const Pad& pad : kPads) {
    if (pad.key != key) continue;
    if (cursorMode) {
      if (!pad.cursorKey) return std::nullopt;
      return cursor(*pad.cursorKey, press);
    }
    if (ctrl(press)) return std::nullopt;
    return character(static_cast<std::uint8_t>(pad.digit));
  }
  return std::nullopt;
}

}  // namespace

bool isFullscreenToggle(KeyPress press) {
  if (press.key == SDLK_F11) return true;
  return (press.key == SDLK_RETURN || press.key == SDLK_KP_ENTER) && held(press, KMOD_ALT);
}

std::optional<KeyEntry> mapKeyPress(KeyPress press) {
  if (isFullscreenToggle(press)) return std::nullopt;
  const SDL_Keycode key = press.key;

  if (key == SDLK_CANCEL || (key == SDLK_PAUSE && ctrl(press))) return kCtrlBreakEntry;
  if (key >= SDLK_F1 && key <= SDLK_F10) return functionKey(static_cast<int>(key - SDLK_F1) + 1, press);
  if (key == SDLK_F12) return functionKey(12, press);
  // Alt with anything but a function key gives nothing here: the program
  // has no use for the Alt codes, and none of them may pass for a key it
  // tests.
  if (alt(press)) return std::nullopt;

  switch (key) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
      return character(ctrl(press) ? 10 : 13, kEnterScan);  // Ctrl+Enter is a line feed
    case SDLK_ESCAPE:
      return character(27, kEscScan);
    case SDLK_BACKSPACE:
      return character(ctrl(press) ? 127 : 8, kBackspaceScan);
    case SDLK_TAB:
      if (ctrl(press)) return std::nullopt;
      return shift(press) ? extended(kTabScan) : character(9, kTabScan);
    case SDLK_LEFT:
      return cursor(kPcLeft, press);
    case SDLK_RIGHT:
      return cursor(kPcRight, press);
    case SDLK_UP:
      return cursor(kPcUp, press);
    case SDLK_DOWN:
      return cursor(kPcDown, press);
    case SDLK_HOME:
      return cursor(kPcHome, press);
    case SDLK_END:
      return cursor(kPcEnd, press);
    case SDLK_PAGEUP:
      return cursor(kPcPageUp, press);
    case SDLK_PAGEDOWN:
      return cursor(kPcPageDown, press);
    case SDLK_INSERT:
      return cursor(kPcInsert, press);
    case SDLK_DELETE:
      return cursor(kPcDelete, press);
    case SDLK_KP_DIVIDE:
      return ctrl(press) ? std::nullopt : std::optional(character('/'));
    case SDLK_KP_MULTIPLY:
      return ctrl(press) ? std::nullopt : std::optional(character('*'));
    case SDLK_KP_MINUS:
      return ctrl(press) ? std::nullopt : std::optional(character('-'));
    case SDLK_KP_PLUS:
      return ctrl(press) ? std::nullopt : std::optional(character('+'));
    default:
      break;
  }
  // The keycode of a printable key is its unshifted character.
  if (key >= ' ' && key <= '~') return printable(static_cast<char>(key), press);
  return keypad(key, press);
}

}  // namespace lattice
