/*
 * Judges the terminal from its environment variables and the locale; one found unfit still gets
 * its depth, character set and kind filled in.
 */
#include "frontends/terminal/terminal_environment.hpp"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <string_view>

#include "frontends/terminal/cursor_addressing.hpp"

namespace lattice {

namespace {

// TERM as the message shows it: only where it is plain text.
std::string describeTerm(const char* term) {
  if (term == nullptr) return "TERM is not set";
  const std::string value = term;
  for (const char c : value) {
    // Bytes above 127 fail one of these two tests whether char is signed (negative, below the
    // space) or unsigned (above the tilde).
    if (c < ' ' || c > '~') return "TERM is not a terminal name";
  }
  return value.empty() ? "TERM is empty" : "TERM=" + value;
}

// True where the locale's character set is UTF-8.
bool localeIsUtf8() {
  const char* previous = std::setlocale(LC_CTYPE, nullptr);
  // Copied, since the next setlocale() may overwrite the string this one returned.
  const std::string saved = previous != nullptr ? previous : "C";
  std::setlocale(LC_CTYPE, "");
  const std::string_view codeset = nl_langinfo(CODESET);
  const bool utf8 = codeset == "UTF-8" || codeset == "utf8";
  // Comes after the comparison because codeset only views nl_langinfo()'s own storage, which a
  // setlocale() may change.
  std::setlocale(LC_CTYPE, saved.c_str());
  return utf8;
}

}  // namespace

TerminalEnvironment terminalEnvironment(const TerminalConsole& console) {
  const char* term = std::getenv("TERM");
  TerminalEnvironment environment;
  if (!terminalAddressesCursor(term, console.terminalFd()))
    environment.unfit = "this terminal cannot show the picture: it cannot move its cursor (" + describeTerm(term) + ")";
  environment.depth = colourDepthFrom(std::getenv("COLORTERM"), term);
  environment.utf8 = localeIsUtf8();
  environment.kind = terminalKindFrom(term, std::getenv("TMUX"), std::getenv("STY"));
  return environment;
}

}  // namespace lattice
