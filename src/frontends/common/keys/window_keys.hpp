#pragma once
// A key pressed in a window, as every window system can say it, and the
// type-ahead buffer entry that a PC keyboard would have delivered for the
// same key: Enter, Esc, the cursor and function keys as extended keys with
// their PC scan codes, printable characters with Shift applied, Ctrl+letters
// as control codes and Ctrl+Break as the entry the poll drops.
//
// A window frontend turns its system's key event into a WindowKeyPress
// (SDL's keycodes, Win32's virtual keys); what each key then gives is
// decided here alone. Characters come from the key itself (the layout's
// unshifted character and the Shift and Caps Lock state), never from the
// system's text input. The shifted signs of the digit row and punctuation
// follow the US layout.

#include <optional>

#include "platform/type_ahead_buffer.hpp"

namespace lattice {

enum class WindowKey {
  None,             // a key that gives nothing (a modifier, Pause alone)
  Character,        // a printable key: `character` is its unshifted character
  KeypadCharacter,  // a keypad key typing `character` (a digit, . / * - +)
  Enter,            // either Enter key
  Escape,
  Backspace,
  Tab,
  Left,  // the cursor keys, grey or the keypad's
  Right,
  Up,
  Down,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  Function,  // F`function`, 1 to 12
  Break,     // Ctrl+Break (Pause with Ctrl, or the Cancel key)
};

struct WindowKeyPress {
  WindowKey key = WindowKey::None;
  char character = 0;
  int function = 0;
  bool ctrl = false;
  bool shift = false;
  bool alt = false;  // AltGr counts as Alt: what it makes elsewhere is no US key
  bool capsLock = false;
};

// F11 and Alt+Enter switch full screen on and off; they give no key.
bool isFullscreenToggle(const WindowKeyPress& press);

// The buffer entry of one key-down event (a first press or an auto-repeat),
// if the key gives one.
std::optional<KeyEntry> mapKeyPress(const WindowKeyPress& press);

}  // namespace lattice
