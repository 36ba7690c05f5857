#pragma once
// A progress line on standard error, rewritten in place, for exports long
// enough to make a user wonder. Only when standard error is a terminal:
// redirected, it stays silent.

#include <chrono>
#include <string>

namespace lattice {

class ProgressLine {
 public:
  ProgressLine();

  // True when a new line is worth showing: on a terminal, a tenth of a
  // second after the last one.
  bool due();
  void show(const std::string& text);
  // Ends the line, leaving `text` on it.
  void finish(const std::string& text);
  // Ends the line as it stands, if one was shown, so that a message can follow.
  void end();

 private:
  bool enabled_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace lattice
