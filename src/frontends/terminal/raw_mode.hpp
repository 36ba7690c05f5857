#pragma once
// Raw keyboard input on a terminal: no echo, no line editing and no signal
// keys, so every key (Ctrl+C included) reaches us as bytes at once. Output
// processing is left as it was.

#include <termios.h>

namespace lattice {

class RawMode {
 public:
  // Saves the terminal's settings and switches its input to raw mode; does
  // nothing when fd is no terminal.
  explicit RawMode(int fd);
  // Puts the saved settings back.
  ~RawMode();
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

  bool active() const { return active_; }
  // Switches the input to raw mode again, after someone else (a job control
  // shell, while the process was stopped) set it back.
  void reapply();
  const termios& saved() const { return saved_; }

 private:
  int fd_;
  bool active_ = false;
  termios saved_{};
};

// The raw form of `settings`, as RawMode sets it.
termios rawInputSettings(termios settings);

}  // namespace lattice
