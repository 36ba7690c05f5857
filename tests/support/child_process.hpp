#pragma once
// Runs the lattice binary under conditions a plain spawn cannot set up: a
// file-size limit (a disk that fills up), standard error on a terminal, or
// a run that the test interrupts.

#include <sys/resource.h>
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/command.hpp"

namespace lattice::testing {

// What SIGXFSZ does in the child: what `ulimit -f` leaves (its default
// action, which ends the process), or ignored (a write past the limit then
// only fails with EFBIG).
enum class FileSizeSignal { Default, Ignored };

// Runs lattice with files limited to `bytes`, which is how a disk that fills
// up is made; captures stderr.
CommandResult runLatticeWithFileLimit(const std::vector<std::string>& arguments, long bytes, FileSizeSignal signal);

// Runs lattice on a pseudo-terminal; returns everything it wrote there.
CommandResult runLatticeOnTerminal(const std::vector<std::string>& arguments);

// Starts lattice with its standard streams on /dev/null (and no core file,
// for the signals that would dump one).
pid_t startLattice(const std::vector<std::string>& arguments);

// How startLatticeWith sets up the child: standard output and error on the
// given descriptors (-1: /dev/null), and variables added to its environment.
struct LaunchSetup {
  int standardOutput = -1;
  int standardError = -1;
  std::vector<std::string> environment;  // "NAME=VALUE"
};
pid_t startLatticeWith(const std::vector<std::string>& arguments, const LaunchSetup& setup);

// Waits for the process up to `seconds`: its status as waitForExit gives
// it, or -1 when it was still running (it is then killed).
int waitForExitWithin(pid_t pid, double seconds);

// How runLatticeAs sets up the child. Standard input is /dev/null.
struct ChildSetup {
  std::string workingDirectory;  // empty: the test's own
  std::string standardOutput;    // a file for standard output; empty: a pipe, captured
  std::optional<uid_t> user;     // run as this user, in its primary group
  std::optional<rlim_t> memory;  // a limit on its address space, in bytes
  // Runs in the test once the child exists, before it starts lattice: the
  // child's process id is known, so files named after it can be planted.
  std::function<void(pid_t)> beforeStart;
};

// Runs lattice as `setup` says; captures standard error (on a pipe) and
// standard output when it is not sent to a file. Status 126 means that the
// binary could not be started as that user.
CommandResult runLatticeAs(const std::vector<std::string>& arguments, const ChildSetup& setup);

}  // namespace lattice::testing
