#include "frontends/terminal/console_key_bytes_win32.hpp"

#include <optional>
#include <string_view>

namespace lattice {

namespace {

constexpr DWORD kAlt = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;
constexpr DWORD kCtrl = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;

// xterm's modifier parameter: 1 + Shift 1 + Alt 2 + Ctrl 4.
int modifierOf(DWORD state) {
  return 1 + ((state & SHIFT_PRESSED) ? 1 : 0) + ((state & kAlt) ? 2 : 0) + ((state & kCtrl) ? 4 : 0);
}

// A key without a character: how xterm sends it, as the final byte of
// ESC [ ... with its number, or of ESC O for F1 to F4.
struct Sequence {
  int number;  // 0: none, ESC [ 1 ; m F with a modifier
  char final;
};

std::optional<Sequence> sequenceOf(WORD key) {
  switch (key) {
    case VK_UP:
      return Sequence{0, 'A'};
    case VK_DOWN:
      return Sequence{0, 'B'};
    case VK_RIGHT:
      return Sequence{0, 'C'};
    case VK_LEFT:
      return Sequence{0, 'D'};
    case VK_HOME:
      return Sequence{0, 'H'};
    case VK_END:
      return Sequence{0, 'F'};
    case VK_F1:
    case VK_F2:
    case VK_F3:
    case VK_F4:
      return Sequence{0, static_cast<char>('P' + (key - VK_F1))};
    case VK_INSERT:
      return Sequence{2, '~'};
    case VK_DELETE:
      return Sequence{3, '~'};
    case VK_PRIOR:
      return Sequence{5, '~'};
    case VK_NEXT:
      return Sequence{6, '~'};
    default:
      break;
  }
  // F5 to F12: 15, 17 to 21, 23 and 24, with the gaps of the vt220's keyboard.
  static constexpr int kFunctionNumbers[] = {15, 17, 18, 19, 20, 21, 23, 24};
  if (key >= VK_F5 && key <= VK_F12) return Sequence{kFunctionNumbers[key - VK_F5], '~'};
  return std::nullopt;
}

std::string sequenceBytes(Sequence sequence, WORD key, int modifier) {
  const bool singleShift = key >= VK_F1 && key <= VK_F4 && modifier == 1;
  std::string bytes = singleShift ? "\x1bO" : "\x1b[";
  if (sequence.number != 0)
    bytes += std::to_string(sequence.number);
  else if (modifier != 1)
    bytes += '1';
  if (modifier != 1) bytes += ';' + std::to_string(modifier);
  bytes += sequence.final;
  return bytes;
}

void appendUtf8(wchar_t character, std::string& bytes) {
  const auto code = static_cast<unsigned>(character);
  if (code < 0x80) {
    bytes += static_cast<char>(code);
  } else if (code < 0x800) {
    bytes += static_cast<char>(0xC0 | (code >> 6));
    bytes += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    bytes += static_cast<char>(0xE0 | (code >> 12));
    bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The bytes of one press.
std::string pressBytes(const KEY_EVENT_RECORD& key) {
  const wchar_t character = key.uChar.UnicodeChar;
  const DWORD state = key.dwControlKeyState;
  // Esc has no character in every console; Backspace sends DEL, and
  // Ctrl+Backspace BS, as on xterm.
  if (key.wVirtualKeyCode == VK_ESCAPE) return "\x1b";
  if (key.wVirtualKeyCode == VK_BACK) return (state & kCtrl) ? "\x08" : "\x7f";
  if (key.wVirtualKeyCode == VK_TAB && (state & SHIFT_PRESSED)) return "\x1b[Z";
  if (character == 0) {
    const auto sequence = sequenceOf(key.wVirtualKeyCode);
    return sequence ? sequenceBytes(*sequence, key.wVirtualKeyCode, modifierOf(state)) : "";
  }
  // Half of a character beyond the first plane: no key of the program's,
  // and no valid UTF-8 alone.
  if (character >= 0xD800 && character <= 0xDFFF) return "";
  std::string bytes;
  // AltGr is Ctrl and Alt together, and its character is the key's own.
  if ((state & kAlt) && !(state & kCtrl)) bytes += '\x1b';
  appendUtf8(character, bytes);
  return bytes;
}

}  // namespace

void appendConsoleKeyBytes(const KEY_EVENT_RECORD& key, std::string& bytes) {
  if (!key.bKeyDown) return;
  const std::string press = pressBytes(key);
  for (WORD i = 0; i < (key.wRepeatCount > 0 ? key.wRepeatCount : 1); ++i) bytes += press;
}

}  // namespace lattice
