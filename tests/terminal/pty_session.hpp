#pragma once
// Runs a function in a child process whose controlling terminal is a fresh
// pseudo-terminal, the way a user's shell would start the program, and lets
// the test read what the child writes to it, type on it and signal it.

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lattice::testing {

struct PtyOptions {
  bool stdinIsTerminal = true;
  bool stdoutIsTerminal = true;   // otherwise a pipe the test reads
  bool stderrIsTerminal = false;  // otherwise the test's own
  int columns = 80;
  int rows = 24;
  // The size of a cell in pixels that the terminal says (0: it says none).
  int cellWidth = 0;
  int cellHeight = 0;
  // TERM in the child; none unsets it.
  std::optional<std::string> term = "xterm-256color";
  // LC_ALL in the child: a UTF-8 locale, as a terminal user's is, whatever
  // the test's own (C.UTF-8 is on every Debian system, generated or not).
  std::string locale = "C.UTF-8";
  // Ignored in the child before it starts, as nohup and trap '' leave them.
  std::vector<int> ignoredSignals;
};

class PtySession {
 public:
  PtySession(PtyOptions options, std::function<int()> body);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Reads the terminal until its output from offset `from` on contains
  // `text` or the time is up; returns whether it did.
  bool waitForOutput(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(20),
                     std::size_t from = 0);
  // Reads the terminal until `done` holds for its output so far or the time
  // is up; returns whether it held.
  bool waitUntil(const std::function<bool(const std::string&)>& done,
                 std::chrono::milliseconds limit = std::chrono::seconds(20));
  // Reads the terminal until the child has read everything typed on it, or
  // the time is up; returns whether it had.
  bool waitForInputTaken(std::chrono::milliseconds limit = std::chrono::seconds(20));
  // Everything the child has written to the terminal so far.
  const std::string& output() const { return output_; }
  // Standard output when it is a pipe: read to the end (after the exit).
  std::string standardOutput();

  void type(const std::string& bytes);
  // Gives the terminal a new size; the kernel tells the child with SIGWINCH.
  void resize(int columns, int rows);
  void signal(int number);
  // The raw wait status once the child has ended, or none within the limit.
  std::optional<int> waitForExit(std::chrono::milliseconds limit = std::chrono::seconds(20));
  // The same, without reading the terminal meanwhile: a terminal that has
  // stopped taking output. What the child wrote is read by the next call of
  // waitForExit().
  std::optional<int> waitForExitUnread(std::chrono::milliseconds limit);
  bool running();
  pid_t pid() const { return child_; }

  // The terminal's settings as the child sees them now, and as they were
  // before it started.
  termios settings() const;
  const termios& initialSettings() const { return initial_; }
  // Sets the terminal's settings, as a shell does when its job stops.
  void setSettings(const termios& settings);

 private:
  void drain(int timeoutMs);

  int master_ = -1;
  int slave_ = -1;
  int stdoutRead_ = -1;
  int cellWidth_ = 0;
  int cellHeight_ = 0;
  pid_t child_ = -1;
  std::optional<int> status_;
  termios initial_{};
  std::string output_;
};

}  // namespace lattice::testing
