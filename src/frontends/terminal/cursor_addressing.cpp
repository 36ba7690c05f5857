/*
 * Rejects unusable terminal names, then looks for the cup capability in terminfo.
 */
#include "frontends/terminal/cursor_addressing.hpp"

#include <curses.h>
#include <term.h>

#include <string_view>

namespace lattice {

bool terminalAddressesCursor(const char* term, int terminalFd) {
  if (term == nullptr || *term == '\0' || std::string_view(term) == "dumb") return false;
  // Given a place for the error, setupterm returns instead of ending the program.
  int error = 0;
  if (setupterm(term, terminalFd, &error) != OK) return true;  // not in the database
  const char* cup = tigetstr("cup");
  const bool addressable = cup != nullptr && cup != reinterpret_cast<const char*>(-1);
  del_curterm(cur_term);
  return addressable;
}

}  // namespace lattice
