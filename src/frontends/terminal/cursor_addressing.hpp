#pragma once
// Whether the terminal can show the picture at all: the picture is drawn by
// moving the cursor to each cell that changes, which a terminal without
// cursor addressing (TERM=dumb, a printing terminal, an editor's shell
// buffer) cannot do.

namespace lattice {

// From TERM (null when unset) and the terminfo database, for the terminal
// open on terminalFd: false when TERM is
// unset, empty or "dumb", or names a terminal that has no cursor addressing
// (terminfo's cup). A terminal the database does not know is taken to be one
// of the common ANSI terminals, which all have it.
bool terminalAddressesCursor(const char* term, int terminalFd);

}  // namespace lattice
