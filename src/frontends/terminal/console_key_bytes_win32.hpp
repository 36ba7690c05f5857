#pragma once
// The Windows console's key events as the bytes that a terminal on POSIX
// sends for the same keys, so that one decoder (key_decoder.hpp) and one
// reply filter take both: a character as UTF-8, the cursor, editing and
// function keys as xterm's sequences with its modifier parameter, Esc as
// ESC, Backspace as DEL, Alt with a character as ESC and the character.
// A console in virtual terminal input mode sends the sequences themselves as
// characters, which pass as they are; a terminal's answers come that way too.

#include <windows.h>

#include <string>

namespace lattice {

// Appends the bytes of one key event (nothing for a key's release or a
// modifier alone), as many times as the event repeats.
void appendConsoleKeyBytes(const KEY_EVENT_RECORD& key, std::string& bytes);

}  // namespace lattice
