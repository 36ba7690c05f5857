/*
 * Sorts a terminal by the start of its TERM name and then by signs of a multiplexer, and switches
 * off what it should not be sent.
 */
#include "frontends/terminal/terminal_kind.hpp"

#include <string_view>

namespace lattice {

namespace {

bool startsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

}  // namespace

TerminalKind terminalKindFrom(const char* term, const char* tmux, const char* sty) {
  const std::string_view name = term != nullptr ? term : "";
  TerminalKind kind;
  // These show an OSC or APC string they do not know, or answer nothing.
  if (name.empty() || name == "dumb" || startsWith(name, "linux") || startsWith(name, "vt") ||
      startsWith(name, "cons") || startsWith(name, "ansi")) {
    return TerminalKind{false, false, false, false};
  }
  // TMUX and STY count only when set and not empty; a name such as "screen-256color" is enough
  // without them.
  const bool multiplexed = (tmux != nullptr && *tmux != '\0') || (sty != nullptr && *sty != '\0') ||
                           startsWith(name, "screen") || startsWith(name, "tmux");
  if (multiplexed) kind.kittyQuery = kind.title = false;
  return kind;
}

}  // namespace lattice
