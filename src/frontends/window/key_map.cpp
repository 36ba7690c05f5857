/*
 * Translates an SDL key press into the WindowKeyPress form that does not depend on SDL. The
 * modifiers are unpacked first, since Pause and the keypad depend on them. Then function keys,
 * named keys, printable characters and finally the keypad's digits are tried in turn, and the
 * first match returns. A key that none of them knows comes back with its modifiers alone.
 */
#include "frontends/window/key_map.hpp"

#include <array>

namespace lattice {

namespace {

// A mask may join several bits, such as left and right Ctrl; one of them is enough.
bool held(KeyPress press, Uint16 mask) { return (press.modifiers & mask) != 0; }

// The keypad: cursor keys with Num Lock off, digits with it on; Shift turns
// one into the other.
WindowKeyPress keypad(KeyPress press, WindowKeyPress out) {
  struct Pad {
    SDL_Keycode key;
    char digit;
    WindowKey cursorKey;
  };
  static constexpr std::array<Pad, 11> kPads = {{
      {SDLK_KP_7, '7', WindowKey::Home},
      {SDLK_KP_8, '8', WindowKey::Up},
      {SDLK_KP_9, '9', WindowKey::PageUp},
      {SDLK_KP_4, '4', WindowKey::Left},
      {SDLK_KP_5, '5', WindowKey::None},
      {SDLK_KP_6, '6', WindowKey::Right},
      {SDLK_KP_1, '1', WindowKey::End},
      {SDLK_KP_2, '2', WindowKey::Down},
      {SDLK_KP_3, '3', WindowKey::PageDown},
      {SDLK_KP_0, '0', WindowKey::Insert},
      {SDLK_KP_PERIOD, '.', WindowKey::Delete},
  }};
  // Cursor keys apply when Num Lock and Shift agree, both off or both on. With Num Lock on, keypad
  // 7 alone compares true with false and types '7'; with Shift it compares true with true and
  // gives Home. The 5 has no cursor key and gives None.
  const bool cursorMode = held(press, KMOD_NUM) == out.shift;
  for (const Pad& pad : kPads) {
    if (pad.key != press.key) continue;
    if (cursorMode) {
      out.key = pad.cursorKey;
    } else {
      out.key = WindowKey::KeypadCharacter;
      out.character = pad.digit;
    }
  }
  return out;
}

// Takes the press by value, so the modifiers already set carry over into the result.
WindowKeyPress named(WindowKeyPress out, WindowKey key, char character = 0) {
  out.key = key;
  out.character = character;
  return out;
}

}  // namespace

WindowKeyPress windowKeyPress(KeyPress press) {
  WindowKeyPress out;
  out.ctrl = held(press, KMOD_CTRL);
  out.shift = held(press, KMOD_SHIFT);
  // KMOD_MODE is AltGr, which counts as Alt here.
  out.alt = held(press, KMOD_ALT | KMOD_MODE);
  out.capsLock = held(press, KMOD_CAPS);
  const SDL_Keycode key = press.key;
  if (key >= SDLK_F1 && key <= SDLK_F12) {
    out.key = WindowKey::Function;
    // The keycodes from F1 to F12 are consecutive: F5 gives 4 + 1 = 5.
    out.function = static_cast<int>(key - SDLK_F1) + 1;
    return out;
  }
  switch (key) {
    case SDLK_CANCEL:
      return named(out, WindowKey::Break);
    case SDLK_PAUSE:
      // Pause counts only together with Ctrl, as Break; alone it gives None.
      return named(out, out.ctrl ? WindowKey::Break : WindowKey::None);
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
      return named(out, WindowKey::Enter);
    case SDLK_ESCAPE:
      return named(out, WindowKey::Escape);
    case SDLK_BACKSPACE:
      return named(out, WindowKey::Backspace);
    case SDLK_TAB:
      return named(out, WindowKey::Tab);
    case SDLK_LEFT:
      return named(out, WindowKey::Left);
    case SDLK_RIGHT:
      return named(out, WindowKey::Right);
    case SDLK_UP:
      return named(out, WindowKey::Up);
    case SDLK_DOWN:
      return named(out, WindowKey::Down);
    case SDLK_HOME:
      return named(out, WindowKey::Home);
    case SDLK_END:
      return named(out, WindowKey::End);
    case SDLK_PAGEUP:
      return named(out, WindowKey::PageUp);
    case SDLK_PAGEDOWN:
      return named(out, WindowKey::PageDown);
    case SDLK_INSERT:
      return named(out, WindowKey::Insert);
    case SDLK_DELETE:
      return named(out, WindowKey::Delete);
    case SDLK_KP_DIVIDE:
      return named(out, WindowKey::KeypadCharacter, '/');
    case SDLK_KP_MULTIPLY:
      return named(out, WindowKey::KeypadCharacter, '*');
    case SDLK_KP_MINUS:
      return named(out, WindowKey::KeypadCharacter, '-');
    case SDLK_KP_PLUS:
      return named(out, WindowKey::KeypadCharacter, '+');
    default:
      break;
  }
  // The keycode of a printable key is its unshifted character.
  if (key >= ' ' && key <= '~') return named(out, WindowKey::Character, static_cast<char>(key));
  // SDL sets bit 30 in the keycodes of keypad keys, which puts them far above '~', so the
  // printable test before this cannot catch them.
  return keypad(press, out);
}

}  // namespace lattice
