#pragma once
// Messages about what the user typed, made safe to show: a file name or an
// argument may hold control characters (an escape sequence that recolours or
// retitles the terminal), which are shown as \xHH instead of being sent.

#include <string>
#include <string_view>

namespace lattice {

// The text with every C0 and C1 control character, DEL and every byte that
// is not part of valid UTF-8 written as \xHH; the rest as it is.
std::string printable(std::string_view text);

// A piece of what the user typed, for a message: in quotes, made printable,
// and no longer than a glance takes in; a longer one is cut, at a
// character's start, and says how long it was.
std::string quotedExcerpt(std::string_view text);

// Writes "COMMAND: MESSAGE" (the installed command's name) as one line on standard error, made printable;
// returns the exit status of a failure, 2. Nothing is written when a signal
// has come that ends the process.
int reportFailure(std::string_view message);

}  // namespace lattice
