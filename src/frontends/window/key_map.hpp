#pragma once
// SDL's key presses as the window keys that every window frontend maps to
// the PC keyboard (window_keys.hpp): the keycode of a printable key is the
// layout's unshifted character, and the keypad is a cursor key or a digit by
// Num Lock and Shift, as on the PC.

#include <SDL_keyboard.h>

#include <optional>

#include "frontends/common/keys/window_keys.hpp"
#include "platform/type_ahead_buffer.hpp"

namespace lattice {

struct KeyPress {
  SDL_Keycode key = SDLK_UNKNOWN;
  Uint16 modifiers = KMOD_NONE;
};

WindowKeyPress windowKeyPress(KeyPress press);

inline bool isFullscreenToggle(KeyPress press) { return isFullscreenToggle(windowKeyPress(press)); }
inline std::optional<KeyEntry> mapKeyPress(KeyPress press) { return mapKeyPress(windowKeyPress(press)); }

}  // namespace lattice
