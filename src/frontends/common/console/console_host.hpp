#pragma once
// The part of a Host that the controlling terminal serves for every frontend
// with a screen of its own (window, terminal): the start-up text screen, the
// run-time error report on standard output, and the console rule that asks
// for a key only when both standard streams are the terminal.

#include "frontends/common/console/console.hpp"
#include "platform/host.hpp"

namespace lattice {

class ConsoleHost : public Host {
 public:
  explicit ConsoleHost(TerminalConsole& console) : console_(console) {}

  void printLine(std::string_view text) override { console_.printLine(text); }
  void clear() override { console_.clear(); }
  void writeStandardOutput(std::string_view text) override { console_.writeStandardOutput(text); }
  bool consoleIsInteractive() override { return TerminalConsole::isInteractive(); }
  void programEnded() override { console_.finish(); }

 protected:
  TerminalConsole& console_;
};

}  // namespace lattice
