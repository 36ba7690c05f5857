#pragma once
// The console of a run: the controlling terminal stands for the text screen
// the program starts from and returns to, and the standard streams serve the
// run-time error report.
//
// The text screen is the terminal itself (/dev/tty; on Windows the console,
// CONOUT$ and CONIN$, with its virtual terminal sequences on while the
// program runs), never standard output,
// which carries only the report: a user who redirects it gets exactly that.
// It is the terminal's alternate screen, entered when the program first
// writes to it and left at the end, so that the user's own lines are back
// when the program ends. Without a controlling terminal (a pipe, CI) nothing
// is written for the text screen.
//
// Writes to the terminal never block where a signal cannot end them: once a
// stop signal has come, a terminal that does not read gets kStopGrace to
// take what is being written, and then what it has not read is dropped, so
// that the bytes that put it back still fit.

#include <chrono>
#include <optional>
#include <string_view>

namespace lattice {

class TerminalConsole {
 public:
  // The short pause before the report's key is awaited.
  static constexpr std::chrono::milliseconds kPauseBeforeKey{500};
  // How long a terminal that does not read may hold up the end, once a
  // stop signal has come.
  static constexpr std::chrono::milliseconds kStopGrace{40};
  // Plain colours and the cursor shown: what a picture drawn on the
  // terminal puts back at its end, and what a crash sends first.
  static constexpr std::string_view kPlainColoursAndCursor = "\x1b[0m\x1b[?25h";

  // Opens the controlling terminal, if there is one.
  TerminalConsole();
  // Leaves the text screen, if it is still open.
  ~TerminalConsole();
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  bool hasTerminal() const { return fd_ >= 0; }
  // The terminal's file descriptor, -1 without one.
  int terminalFd() const { return fd_; }
  // Where its keys come from: the same terminal on POSIX, the console's
  // input on Windows.
  int terminalInputFd() const { return inputFd_; }

  // Enters the text screen (the alternate screen); nothing when it is open.
  void openTextScreen();
  // The text screen: writes the text and a line end.
  void printLine(std::string_view text);
  // The text screen: blanks it at once, cursor at the top left.
  void clear();

  // Writes to standard output (the run-time error report). A report that
  // goes to the terminal and that no key will acknowledge is written on the
  // user's own screen, where it stays.
  void writeStandardOutput(std::string_view text);
  // True when standard input and standard output are both the controlling
  // terminal: then the report asks for a key.
  static bool isInteractive();
  // True when standard output is the controlling terminal.
  static bool standardOutputIsTerminal();

  // The last step of the program: the text screen is left blank with the
  // cursor at the top left, and then the terminal's main screen is back.
  void finish();

  // Writes raw bytes to the terminal, if there is one.
  void writeTerminal(std::string_view bytes);

 private:
  // Waits until the terminal takes bytes again; false once a stop signal
  // has come and kStopGrace has passed with the terminal still full.
  bool waitUntilWritable();
  void closeTextScreen();

  int fd_ = -1;
  int inputFd_ = -1;
  bool textScreenOpen_ = false;
  std::optional<std::chrono::steady_clock::time_point> giveUpAt_;
};

}  // namespace lattice
