#include "frontends/common/keys/window_keys.hpp"

#include <string_view>

#include "platform/pc_keys.hpp"

namespace lattice {

namespace {

constexpr KeyEntry extended(std::uint8_t scan) { return KeyEntry{0, scan}; }
constexpr KeyEntry character(std::uint8_t code, std::uint8_t scan = 0) { return KeyEntry{code, scan}; }

// Shift leaves the cursor keys as they are; Ctrl has codes of its own.
KeyEntry cursor(PcKey key, const WindowKeyPress& press) { return extended(press.ctrl ? key.control : key.plain); }

// F1 to F12 (F11 is taken by full screen); Alt wins over Ctrl over Shift.
KeyEntry functionKey(int number, const WindowKeyPress& press) {
  const PcKey key = pcFunctionKey(number);
  if (press.alt) return extended(key.alt);
  if (press.ctrl) return extended(key.control);
  if (press.shift) return extended(key.shifted);
  return extended(key.plain);
}

// The US layout's Shift row: each character of kUnshifted becomes the one at
// the same place in kShifted.
constexpr std::string_view kUnshifted = "1234567890-=[]\\;',./`";
constexpr std::string_view kShifted = "!@#$%^&*()_+{}|:\"<>?~";

std::optional<KeyEntry> printable(char code, const WindowKeyPress& press) {
  if (code < ' ' || code > '~') return std::nullopt;
  const bool letter = code >= 'a' && code <= 'z';
  if (press.ctrl) {
    // Only Ctrl+letters have control codes here: Ctrl+[ would be Esc.
    if (!letter) return std::nullopt;
    return character(static_cast<std::uint8_t>(code - 'a' + 1), code == 'm' ? kPcEnter.scanCode : 0);
  }
  if (letter) {
    const bool upper = press.shift != press.capsLock;
    return character(static_cast<std::uint8_t>(upper ? code - 'a' + 'A' : code));
  }
  if (press.shift) {
    const auto at = kUnshifted.find(code);
    if (at != std::string_view::npos) return character(static_cast<std::uint8_t>(kShifted[at]));
  }
  return character(static_cast<std::uint8_t>(code), code == ' ' ? kPcSpace.scanCode : 0);
}

}  // namespace

bool isFullscreenToggle(const WindowKeyPress& press) {
  if (press.key == WindowKey::Function && press.function == 11) return true;
  return press.key == WindowKey::Enter && press.alt;
}

std::optional<KeyEntry> mapKeyPress(const WindowKeyPress& press) {
  if (isFullscreenToggle(press)) return std::nullopt;
  if (press.key == WindowKey::Break) return kCtrlBreakEntry;
  if (press.key == WindowKey::Function) {
    if (press.function < 1 || press.function > 12) return std::nullopt;
    return functionKey(press.function, press);
  }
  // Alt with anything but a function key gives nothing here: the program
  // has no use for the Alt codes, and none of them may pass for a key it
  // tests.
  if (press.alt) return std::nullopt;

  switch (press.key) {
    case WindowKey::Enter:
      return character(press.ctrl ? 10 : 13, kPcEnter.scanCode);  // Ctrl+Enter is a line feed
    case WindowKey::Escape:
      return kPcEsc;
    case WindowKey::Backspace:
      return character(press.ctrl ? 127 : 8, kPcBackspace.scanCode);
    case WindowKey::Tab:
      if (press.ctrl) return std::nullopt;
      return press.shift ? kPcShiftTab : kPcTab;
    case WindowKey::Left:
      return cursor(kPcLeft, press);
    case WindowKey::Right:
      return cursor(kPcRight, press);
    case WindowKey::Up:
      return cursor(kPcUp, press);
    case WindowKey::Down:
      return cursor(kPcDown, press);
    case WindowKey::Home:
      return cursor(kPcHome, press);
    case WindowKey::End:
      return cursor(kPcEnd, press);
    case WindowKey::PageUp:
      return cursor(kPcPageUp, press);
    case WindowKey::PageDown:
      return cursor(kPcPageDown, press);
    case WindowKey::Insert:
      return cursor(kPcInsert, press);
    case WindowKey::Delete:
      return cursor(kPcDelete, press);
    case WindowKey::KeypadCharacter:
      if (press.ctrl) return std::nullopt;
      return character(static_cast<std::uint8_t>(press.character));
    case WindowKey::Character:
      return printable(press.character, press);
    case WindowKey::None:
    case WindowKey::Function:
    case WindowKey::Break:
      break;
  }
  return std::nullopt;
}

}  // namespace lattice
