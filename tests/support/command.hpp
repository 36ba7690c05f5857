#pragma once
// Runs the lattice executable as a user would, capturing what it prints.

#include <sys/types.h>

#include <string>
#include <vector>

namespace lattice::testing {

struct CommandResult {
  int status = -1;
  std::string standardOutput;
  std::string standardError;
  long peakResidentKilobytes = 0;  // its largest resident size (runLattice only)
};

// Waits for the process: its exit status, or 128 + the signal that ended it;
// with its largest resident size where asked.
int waitForExit(pid_t pid, long* peakResidentKilobytes = nullptr);

// The command line that runs the lattice binary with `arguments`: on a
// cross-build, the emulator that runs the tests runs the program too.
std::vector<std::string> latticeCommandLine(const std::vector<std::string>& arguments);

// The same for another binary, such as a copy of the lattice binary.
std::vector<std::string> commandLineOf(const std::string& binary, const std::vector<std::string>& arguments);

// True on a cross-build, where an emulator runs the program.
bool runsUnderAnEmulator();

// Runs the lattice binary with `arguments`, standard input from /dev/null.
CommandResult runLattice(const std::vector<std::string>& arguments);

// Runs the command line `argv` as runLattice runs the lattice binary, with
// `environment` ("NAME=VALUE" each) in place of the test's own.
CommandResult runCommand(std::vector<std::string> argv, const std::vector<std::string>& environment);

// The test's own environment, without the variables named and with those
// given ("NAME=VALUE") added.
std::vector<std::string> environmentWith(const std::vector<std::string>& removed,
                                         const std::vector<std::string>& added = {});

// A fresh directory for one test's files, removed with everything in it.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  std::string path(const std::string& name) const { return root_ + "/" + name; }
  // An argument of a test's table with "DIR/" at its start names a file
  // here: the path of that file, and any other argument as it is.
  std::string inside(const std::string& argument) const;
  std::vector<std::string> inside(std::vector<std::string> arguments) const;
  std::vector<std::string> entries() const;

 private:
  std::string root_;
};

std::string readFile(const std::string& path);

// True for a failure as the program reports one: a single line, opened by
// the command's name.
bool isOneLine(const std::string& text);

std::vector<std::string> sorted(std::vector<std::string> names);

}  // namespace lattice::testing
