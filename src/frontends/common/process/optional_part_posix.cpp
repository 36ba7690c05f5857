#include "frontends/common/process/optional_part.hpp"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstring>

#include "frontends/common/process/command_name.hpp"
#include "frontends/common/process/program_version.hpp"

namespace lattice {

namespace {

std::string withoutLastName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string partFolder() {
  // The kernel's own name for the program: links (the screensaver's in
  // /usr/libexec/xscreensaver) resolved, whatever argv[0] says.
  char program[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
  if (length <= 0) return "";
  const std::string prefix = withoutLastName(withoutLastName(std::string(program, static_cast<std::size_t>(length))));
  return (prefix == "/" ? "" : prefix) + "/lib/" + kCommandName;
}

const PartHeader* loadPartEntry(const std::string& folder, std::string_view name, PartProblem& problem) {
  problem = PartProblem{};
  problem.path = folder + "/" + std::string(name) + ".so";
  if (access(problem.path.c_str(), F_OK) != 0) {
    problem.kind = PartProblem::Kind::Absent;
    return nullptr;
  }
  // RTLD_NOW: every library and symbol it needs is found here, so that one
  // missing is said now and not at some later call; RTLD_LOCAL: nothing
  // loaded later sees its symbols.
  void* handle = dlopen(problem.path.c_str(), RTLD_NOW | RTLD_LOCAL);
  const void* entry = handle ? dlsym(handle, kPartEntrySymbol) : nullptr;
  if (!entry) {
    problem.kind = PartProblem::Kind::Unloadable;
    const char* why = dlerror();
    problem.detail = why ? why : "no entry";
    return nullptr;
  }
  const auto* header = static_cast<const PartHeader*>(entry);
  if (std::strcmp(header->programVersion, kProgramVersion) != 0) {
    problem.kind = PartProblem::Kind::OtherVersion;
    problem.detail = header->programVersion;
    return nullptr;
  }
  return header;
}

}  // namespace lattice
