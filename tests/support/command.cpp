/*
 * Runs a program as a child process and returns its exit status, output and peak memory.
 * runLattice builds the command line and environment for runCommand, which spawns the child with
 * its output redirected to files in a ScratchDirectory, blocks in waitForExit and then reads the
 * files back. Because the output goes to files, the child cannot stall on a full pipe while the
 * parent waits.
 */
#include "support/command.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace lattice::testing {

namespace {
std::string temporaryRoot() {
  const char* dir = std::getenv("TMPDIR");
  return dir && *dir ? dir : "/tmp";
}
}  // namespace

ScratchDirectory::ScratchDirectory() {
  // mkdtemp overwrites the X's in place, so it needs a writable buffer, and root_ can take the
  // name only after the call.
  std::string pattern = temporaryRoot() + "/lattice-test-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch directory");
  root_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::string ScratchDirectory::inside(const std::string& argument) const {
  // Dropping four characters turns DIR/a.gif into a.gif under root_; a DIR/ later in the argument
  // is left alone.
  return argument.rfind("DIR/", 0) == 0 ? path(argument.substr(4)) : argument;
}

std::vector<std::string> ScratchDirectory::inside(std::vector<std::string> arguments) const {
  for (std::string& argument : arguments) argument = inside(argument);
  return arguments;
}

std::vector<std::string> ScratchDirectory::entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(root_)) names.push_back(entry.path().filename());
  return names;
}

bool isOneLine(const std::string& text) {
  // The first newline must also be the last character, so a second line fails. The prefix test
  // rules out empty text, for which size() - 1 would wrap round to npos and match.
  return text.rfind("lattice-cartoon: ", 0) == 0 && text.find('\n') == text.size() - 1;
}

std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

int waitForExit(pid_t pid, long* peakResidentKilobytes) {
  int status = 0;
  struct rusage usage {};
  // A wait interrupted by a signal is retried; any other error gives -1. A child ended by signal 9
  // gives 128 + 9 = 137.
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) return -1;
  }
  if (peakResidentKilobytes) *peakResidentKilobytes = usage.ru_maxrss;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<std::string> commandLineOf(const std::string& binary, const std::vector<std::string>& arguments) {
  // No comma follows the macro, so it must expand to nothing or to elements that bring their own
  // trailing comma.
  std::vector<std::string> argv = {LATTICE_EMULATOR binary};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return argv;
}

std::vector<std::string> latticeCommandLine(const std::vector<std::string>& arguments) {
  return commandLineOf(LATTICE_BINARY, arguments);
}

bool runsUnderAnEmulator() { return latticeCommandLine({}).size() > 1; }

std::vector<std::string> environmentWith(const std::vector<std::string>& removed,
                                         const std::vector<std::string>& added) {
  std::vector<std::string> environment;
  for (char** variable = environ; *variable; ++variable) {
    const std::string entry = *variable;
    const std::string name = entry.substr(0, entry.find('='));
    // Names are compared whole, up to the first '='. Added entries do not replace existing ones,
    // so a variable to be changed belongs in both lists.
    if (std::find(removed.begin(), removed.end(), name) == removed.end()) environment.push_back(entry);
  }
  environment.insert(environment.end(), added.begin(), added.end());
  return environment;
}

CommandResult runLattice(const std::vector<std::string>& arguments) {
  return runCommand(latticeCommandLine(arguments), environmentWith({}));
}

CommandResult runCommand(std::vector<std::string> argv, const std::vector<std::string>& environment) {
  ScratchDirectory scratch;
  const std::string out = scratch.path("stdout"), err = scratch.path("stderr");
  std::vector<char*> pointers;
  // The pointers lead into the strings of argv, which must stay unchanged until the spawn.
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  std::vector<std::string> variables = environment;
  std::vector<char*> variablePointers;
  for (std::string& v : variables) variablePointers.push_back(v.data());
  variablePointers.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  CommandResult result;
  // If the spawn fails, status keeps its initial -1.
  if (posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, pointers.data(), variablePointers.data()) == 0) {
    result.status = waitForExit(pid, &result.peakResidentKilobytes);
  }
  posix_spawn_file_actions_destroy(&actions);
  // Read after the wait, when the output is complete, and before scratch is destroyed on return.
  result.standardOutput = readFile(out);
  result.standardError = readFile(err);
  return result;
}

}  // namespace lattice::testing
