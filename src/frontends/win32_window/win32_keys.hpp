#pragma once
// Win32's key presses as the window keys that every window frontend maps to
// the PC keyboard (window_keys.hpp). Windows has already made the keypad a
// cursor key or a digit by Num Lock and Shift: its cursor keys come as the
// grey ones without the extended flag, which give the same entries.

#include <optional>

#include "frontends/common/keys/window_keys.hpp"

namespace lattice {

struct Win32Modifiers {
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
  bool capsLock = false;
};

// The window key of a WM_KEYDOWN or WM_SYSKEYDOWN's virtual key, with the
// layout's unshifted character of that key (MapVirtualKeyW's MAPVK_VK_TO_CHAR,
// 0 for none) and the modifiers held.
WindowKeyPress win32KeyPress(unsigned virtualKey, unsigned unshifted, Win32Modifiers modifiers);

// The same, reading the layout and the modifiers from the system.
WindowKeyPress win32KeyPressNow(unsigned virtualKey);

}  // namespace lattice
