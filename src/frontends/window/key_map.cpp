#include "frontends/window/key_map.hpp"

#include <array>
#include <string_view>

namespace lattice {

namespace {

// PC scan codes of the extended keys, as the BIOS reports them.
constexpr std::uint8_t kEscScan = 0x01;
constexpr std::uint8_t kBackspaceScan = 0x0E;
constexpr std::uint8_t kTabScan = 0x0F;
constexpr std::uint8_t kEnterScan = 0x1C;
constexpr std::uint8_t kSpaceScan = 0x39;

struct CursorKey {
  std::uint8_t plain;
  std::uint8_t withCtrl;  // 0: the BIOS stores nothing
};

constexpr CursorKey kHome{0x47, 0x77};
constexpr CursorKey kUp{0x48, 0x8D};
constexpr CursorKey kPageUp{0x49, 0x84};
constexpr CursorKey kLeft{0x4B, 0x73};
constexpr CursorKey kRight{0x4D, 0x74};
constexpr CursorKey kEnd{0x4F, 0x75};
constexpr CursorKey kDown{0x50, 0x91};
constexpr CursorKey kPageDown{0x51, 0x76};
constexpr CursorKey kInsert{0x52, 0x92};
constexpr CursorKey kDelete{0x53, 0x93};

// Scan codes of F1 to F10 are consecutive in each of the four shift states;
// F11 and F12 came later and sit elsewhere. F11 is taken by full screen.
constexpr std::uint8_t kF1Plain = 0x3B, kF1Shift = 0x54, kF1Ctrl = 0x5E, kF1Alt = 0x68;
constexpr std::uint8_t kF12Plain = 0x86, kF12Shift = 0x88, kF12Ctrl = 0x8A, kF12Alt = 0x8C;

constexpr KeyEntry extended(std::uint8_t scan) { return KeyEntry{0, scan}; }
constexpr KeyEntry character(std::uint8_t code, std::uint8_t scan = 0) { return KeyEntry{code, scan}; }

bool held(KeyPress press, Uint16 mask) { return (press.modifiers & mask) != 0; }
bool ctrl(KeyPress press) { return held(press, KMOD_CTRL); }
bool shift(KeyPress press) { return held(press, KMOD_SHIFT); }
// AltGr counts as Alt: the characters it makes on other layouts are not
// keys of the US layout.
bool alt(KeyPress press) { return held(press, KMOD_ALT | KMOD_MODE); }

std::optional<KeyEntry> cursor(CursorKey key, KeyPress press) {
  if (!ctrl(press)) return extended(key.plain);
  if (key.withCtrl == 0) return std::nullopt;
  return extended(key.withCtrl);
}

std::optional<KeyEntry> functionKey(int index, KeyPress press) {
  // index 0 to 9 for F1 to F10, 11 for F12
  const bool isF12 = index == 11;
  std::uint8_t first = isF12 ? kF12Plain : kF1Plain;
  if (alt(press)) {
    first = isF12 ? kF12Alt : kF1Alt;
  } else if (ctrl(press)) {
    first = isF12 ? kF12Ctrl : kF1Ctrl;
  } else if (shift(press)) {
    first = isF12 ? kF12Shift : kF1Shift;
  }
  return extended(static_cast<std::uint8_t>(first + (isF12 ? 0 : index)));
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
    std::optional<CursorKey> cursorKey;
  };
  static constexpr std::array<Pad, 11> kPads = {{
      {SDLK_KP_7, '7', kHome}, {SDLK_KP_8, '8', kUp},   {SDLK_KP_9, '9', kPageUp},
      {SDLK_KP_4, '4', kLeft}, {SDLK_KP_5, '5', {}},    {SDLK_KP_6, '6', kRight},
      {SDLK_KP_1, '1', kEnd},  {SDLK_KP_2, '2', kDown}, {SDLK_KP_3, '3', kPageDown},
      {SDLK_KP_0, '0', kInsert}, {SDLK_KP_PERIOD, '.', kDelete},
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
  if (key >= SDLK_F1 && key <= SDLK_F10) return functionKey(key - SDLK_F1, press);
  if (key == SDLK_F12) return functionKey(11, press);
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
    case SDLK_LEFT: return cursor(kLeft, press);
    case SDLK_RIGHT: return cursor(kRight, press);
    case SDLK_UP: return cursor(kUp, press);
    case SDLK_DOWN: return cursor(kDown, press);
    case SDLK_HOME: return cursor(kHome, press);
    case SDLK_END: return cursor(kEnd, press);
    case SDLK_PAGEUP: return cursor(kPageUp, press);
    case SDLK_PAGEDOWN: return cursor(kPageDown, press);
    case SDLK_INSERT: return cursor(kInsert, press);
    case SDLK_DELETE: return cursor(kDelete, press);
    case SDLK_KP_DIVIDE: return ctrl(press) ? std::nullopt : std::optional(character('/'));
    case SDLK_KP_MULTIPLY: return ctrl(press) ? std::nullopt : std::optional(character('*'));
    case SDLK_KP_MINUS: return ctrl(press) ? std::nullopt : std::optional(character('-'));
    case SDLK_KP_PLUS: return ctrl(press) ? std::nullopt : std::optional(character('+'));
    default:
      break;
  }
  // The keycode of a printable key is its unshifted character.
  if (key >= ' ' && key <= '~') return printable(static_cast<char>(key), press);
  return keypad(key, press);
}

}  // namespace lattice
