/*
 * Turns a Win32 virtual key and the modifiers held with it into a WindowKeyPress. The lookup runs
 * in a fixed order and the first match wins: function keys, named keys, the keypad, then the
 * layout's printable character. A key that matches none of them comes back as WindowKey::None with
 * its modifiers still filled in. The mapping works on its arguments alone; a thin wrapper reads
 * the keyboard state and the layout from Windows and passes them on.
 */
#include "frontends/win32_window/win32_keys.hpp"

#include <windows.h>

namespace lattice {

namespace {

WindowKey namedKey(unsigned virtualKey) {
  switch (virtualKey) {
    case VK_CANCEL:
      return WindowKey::Break;
    case VK_RETURN:
      return WindowKey::Enter;
    case VK_ESCAPE:
      return WindowKey::Escape;
    case VK_BACK:
      return WindowKey::Backspace;
    case VK_TAB:
      return WindowKey::Tab;
    case VK_LEFT:
      return WindowKey::Left;
    case VK_RIGHT:
      return WindowKey::Right;
    case VK_UP:
      return WindowKey::Up;
    case VK_DOWN:
      return WindowKey::Down;
    case VK_HOME:
      return WindowKey::Home;
    case VK_END:
      return WindowKey::End;
    case VK_PRIOR:
      return WindowKey::PageUp;
    case VK_NEXT:
      return WindowKey::PageDown;
    case VK_INSERT:
      return WindowKey::Insert;
    case VK_DELETE:
      return WindowKey::Delete;
    default:
      return WindowKey::None;
  }
}

// The keypad's characters, which no layout changes.
char keypadCharacter(unsigned virtualKey) {
  // The ten digit codes are consecutive, so VK_NUMPAD7 gives '0' + 7 = '7'.
  if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9) return static_cast<char>('0' + (virtualKey - VK_NUMPAD0));
  switch (virtualKey) {
    case VK_DECIMAL:
      return '.';
    case VK_DIVIDE:
      return '/';
    case VK_MULTIPLY:
      return '*';
    case VK_SUBTRACT:
      return '-';
    case VK_ADD:
      return '+';
    default:
      // Zero fails the caller's test, which then goes on to the layout's character.
      return 0;
  }
}

}  // namespace

WindowKeyPress win32KeyPress(unsigned virtualKey, unsigned unshifted, Win32Modifiers modifiers) {
  WindowKeyPress press;
  press.ctrl = modifiers.ctrl;
  press.shift = modifiers.shift;
  press.alt = modifiers.alt;
  press.capsLock = modifiers.capsLock;
  if (virtualKey >= VK_F1 && virtualKey <= VK_F12) {
    press.key = WindowKey::Function;
    // VK_F1 to VK_F12 have no gaps: VK_F5 gives 4 + 1 = 5.
    press.function = static_cast<int>(virtualKey - VK_F1) + 1;
    return press;
  }
  // Ctrl+Pause comes as VK_CANCEL; Pause alone gives nothing.
  press.key = namedKey(virtualKey);
  if (press.key != WindowKey::None) return press;
  if (const char pad = keypadCharacter(virtualKey)) {
    press.key = WindowKey::KeypadCharacter;
    press.character = pad;
    return press;
  }
  // A dead key's character (the high bit set) types nothing of its own.
  if (unshifted >= ' ' && unshifted <= '~') {
    // Letters are stored in lower case whatever Shift says, since Shift and Caps Lock travel as
    // flags: 'Q' becomes 81 - 65 + 97 = 113, 'q'.
    press.key = WindowKey::Character;
    // The layout names a letter key by its capital.
    press.character = static_cast<char>(unshifted >= 'A' && unshifted <= 'Z' ? unshifted - 'A' + 'a' : unshifted);
  }
  return press;
}

WindowKeyPress win32KeyPressNow(unsigned virtualKey) {
  Win32Modifiers modifiers;
  // GetKeyState answers as of the message being handled, so the modifiers belong to this press
  // even if it waited in the queue. Its high bit, a negative value, means held.
  modifiers.ctrl = GetKeyState(VK_CONTROL) < 0;
  modifiers.shift = GetKeyState(VK_SHIFT) < 0;
  modifiers.alt = GetKeyState(VK_MENU) < 0;
  // The low bit is the toggle: Caps Lock being on, not its key being down.
  modifiers.capsLock = (GetKeyState(VK_CAPITAL) & 1) != 0;
  return win32KeyPress(virtualKey, MapVirtualKeyW(virtualKey, MAPVK_VK_TO_CHAR), modifiers);
}

}  // namespace lattice
