#include "frontends/terminal/terminal_frontend.hpp"

#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/program.hpp"
#include "frontends/common/process/failure_report.hpp"
#include "frontends/common/process/stop_signals.hpp"
#include "frontends/terminal/cursor_addressing.hpp"
#include "frontends/terminal/terminal_host.hpp"

namespace lattice {

namespace {

// TERM as the message shows it: only where it is plain text.
std::string describeTerm(const char* term) {
  if (term == nullptr) return "TERM is not set";
  const std::string value = term;
  for (const char c : value) {
    if (c < ' ' || c > '~') return "TERM is not a terminal name";
  }
  return value.empty() ? "TERM is empty" : "TERM=" + value;
}

// True where the locale's character set is UTF-8.
bool localeIsUtf8() {
  const char* previous = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = previous != nullptr ? previous : "C";
  std::setlocale(LC_CTYPE, "");
  const std::string_view codeset = nl_langinfo(CODESET);
  const bool utf8 = codeset == "UTF-8" || codeset == "utf8";
  std::setlocale(LC_CTYPE, saved.c_str());
  return utf8;
}

}  // namespace

int runTerminal(PaceSettings pace, GraphicsChoice graphics, SceneEntry scene) {
  // Caught before anything is written to the terminal, given back (and a
  // signal that ended the run sent again) after everything is put back.
  StopSignals signals(StopSignals::Interrupts::EndTheCartoon, StopSignals::Resize::Notice);
  TerminalConsole console;
  if (!console.hasTerminal())
    return reportFailure("the terminal display needs a controlling terminal, and there is none");
  const char* term = std::getenv("TERM");
  if (!terminalAddressesCursor(term, console.terminalFd()))
    return reportFailure("this terminal cannot show the picture: it cannot move its cursor (" + describeTerm(term) +
                         ")");
  TerminalHost host(console, pace, colourDepthFrom(std::getenv("COLORTERM"), term), graphics, localeIsUtf8(),
                    terminalKindFrom(term, std::getenv("TMUX"), std::getenv("STY")));
  runProgram(host, scene);
  // Said on the main screen, where it stays.
  if (!host.afterword().empty()) std::fprintf(stderr, "%s\n", host.afterword().c_str());
  return 0;
}

}  // namespace lattice
