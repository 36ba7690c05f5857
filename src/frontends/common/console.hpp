#pragma once
// The console of a run: the controlling terminal stands for the text screen
// the program starts from and returns to, and the standard streams serve the
// run-time error report.
//
// The text screen is the terminal itself (/dev/tty), never standard output,
// which carries only the report: a user who redirects it gets exactly that.
// Without a controlling terminal (a pipe, CI) nothing is written for the
// text screen.

#include <chrono>
#include <string_view>

namespace lattice {

class TerminalConsole {
 public:
  static constexpr std::chrono::milliseconds kPauseBeforeKey{500};

  // Opens the controlling terminal, if there is one.
  TerminalConsole();
  ~TerminalConsole();
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  bool hasTerminal() const { return fd_ >= 0; }
  // The terminal's file descriptor, -1 without one.
  int terminalFd() const { return fd_; }

  // The text screen: writes the text and a line end.
  void printLine(std::string_view text);
  // The text screen: blanks it at once, cursor at the top left.
  void clear();

  // Writes to standard output (the run-time error report).
  void writeStandardOutput(std::string_view text);
  // True when standard input and standard output are both the controlling
  // terminal: then the report asks for a key.
  static bool isInteractive();
  // True when standard output is the controlling terminal.
  static bool standardOutputIsTerminal();
  // The short pause before the report's key is awaited.
  static void pauseBeforeKey();

  // The last step of the program: the text screen is left blank with the
  // cursor at the top left. A report that went to the terminal and that no
  // key acknowledged stays on it, so that the user gets to read it.
  void finish();

  // Writes raw bytes to the terminal, if there is one.
  void writeTerminal(std::string_view bytes) const;

 private:
  int fd_ = -1;
  bool unacknowledgedReport_ = false;
};

}  // namespace lattice
