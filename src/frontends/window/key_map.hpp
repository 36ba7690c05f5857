#pragma once
// Turns a key press in the window into the type-ahead buffer entry that a PC
// keyboard would have delivered for the same key: Enter, Esc, the cursor and
// function keys as extended keys with their PC scan codes, printable
// characters with Shift applied, Ctrl+letters as control codes and
// Ctrl+Break as the entry the poll drops.
//
// Characters come from the key press itself (the layout's key symbol and the
// Shift and Caps Lock state), never from SDL's text input. The shifted signs
// of the digit row and punctuation follow the US layout.

#include <SDL_keyboard.h>

#include <optional>

#include "platform/type_ahead_buffer.hpp"

namespace lattice {

struct KeyPress {
  SDL_Keycode key = SDLK_UNKNOWN;
  Uint16 modifiers = KMOD_NONE;
};

// F11 and Alt+Enter switch full screen on and off; they give no key.
bool isFullscreenToggle(KeyPress press);

// The buffer entry of one key-down event (a first press or an auto-repeat),
// if the key gives one.
std::optional<KeyEntry> mapKeyPress(KeyPress press);

}  // namespace lattice
