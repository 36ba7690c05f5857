#pragma once
// Raw keyboard input on a terminal: no echo, no line editing and no signal
// keys, so every key (Ctrl+C included) reaches us as it is typed. Output
// processing is left as it was. On POSIX these are the terminal's termios
// settings; on Windows the console's input mode, where the keys and the
// console's size changes come as input records.

#include <memory>

#include "frontends/common/console/console.hpp"

namespace lattice {

class RawMode {
 public:
  // Saves the terminal's settings and switches its input to raw mode, until
  // destroyed; does nothing without a terminal. A crash on the way puts the
  // saved settings back too.
  explicit RawMode(const TerminalConsole& console);
  // Puts the saved settings back.
  ~RawMode();
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

  bool active() const { return saved_ != nullptr; }
  // Switches the input to raw mode again, after someone else (a job control
  // shell, while the process was stopped) set it back.
  void reapply();

 private:
  struct Saved;  // what the system's own calls say of the terminal
  std::unique_ptr<Saved> saved_;
};

}  // namespace lattice
