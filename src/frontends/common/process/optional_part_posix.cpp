#include "frontends/common/process/optional_part.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <link.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "frontends/common/process/command_name.hpp"
#include "frontends/common/process/elf_section.hpp"
#include "frontends/common/process/failure_report.hpp"
#include "frontends/common/process/program_version.hpp"

namespace lattice {

namespace {

std::string withoutLastName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

// A file descriptor closed at the end of its scope.
struct OpenFile {
  int fd;
  ~OpenFile() {
    if (fd >= 0) close(fd);
  }
};

// The version a part's file says it is of, read without loading it.
std::optional<std::string> versionInFile(int fd) {
  constexpr std::size_t kLongestVersion = 64;
  std::optional<std::string> version = readElfSection(fd, LATTICE_PART_VERSION_SECTION, kLongestVersion);
  if (version) version->erase(std::min(version->find('\0'), version->size()));
  return version;
}

// True when the loader's complaint is that it could not map what it loads:
// memory, not the package, is what is missing (glibc leaves errno alone).
bool outOfMemory(std::string_view why) {
  return why.find("failed to map segment") != std::string_view::npos ||
         why.find("cannot map zero-fill pages") != std::string_view::npos ||
         why.find("annot allocate memory") != std::string_view::npos;
}

// A limit on the address space or the data of this process, if one is set.
bool memoryLimited() {
  for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    rlimit limit{};
    if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) return true;
  }
  return false;
}

// True when `address` lies in the module loaded at `base`.
bool inModule(const void* address, const void* base) {
  Dl_info info{};
  return address != nullptr && dladdr(address, &info) != 0 && info.dli_fbase == base;
}

}  // namespace

std::string partFolder(std::string& error, const char* selfLink) {
  // The kernel's own name for the program: links (the screensaver's in
  // /usr/libexec/xscreensaver) resolved, whatever argv[0] says.
  char program[PATH_MAX];
  const ssize_t length = readlink(selfLink, program, sizeof program - 1);
  if (length <= 0) {
    error = std::string(selfLink) + ": " + std::strerror(errno) + "; is /proc mounted?";
    return "";
  }
  const std::string prefix = withoutLastName(withoutLastName(std::string(program, static_cast<std::size_t>(length))));
  return (prefix == "/" ? "" : prefix) + "/lib/" + kCommandName;
}

const PartHeader* loadPartEntry(const std::string& folder, std::string_view name, PartProblem& problem,
                                std::size_t entrySize) {
  problem = PartProblem{};
  problem.path = folder + "/" + std::string(name) + ".so";
  const auto refuse = [&](PartProblem::Kind kind, std::string detail) -> const PartHeader* {
    problem.kind = kind;
    problem.detail = std::move(detail);
    return nullptr;
  };
  // Without waiting: a FIFO opens at once, and is refused as no file.
  const OpenFile file{open(problem.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (file.fd < 0 && errno == ENOENT) return refuse(PartProblem::Kind::Absent, "");
  if (file.fd < 0) return refuse(PartProblem::Kind::Unloadable, problem.path + ": " + std::strerror(errno));
  struct stat status {};
  if (fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode))
    return refuse(PartProblem::Kind::Unloadable, problem.path + ": not a regular file");
  const std::optional<std::string> version = versionInFile(file.fd);
  if (!version) return refuse(PartProblem::Kind::Unloadable, problem.path + ": not a part (it says no version)");
  if (*version != kProgramVersion) return refuse(PartProblem::Kind::OtherVersion, printable(*version));
  // RTLD_NOW: every library and symbol it needs is found here, so that one
  // missing is said now and not at some later call; RTLD_LOCAL: nothing
  // loaded later sees its symbols.
  void* handle = dlopen(problem.path.c_str(), RTLD_NOW | RTLD_LOCAL);
  const void* entry = handle ? dlsym(handle, kPartEntrySymbol) : nullptr;
  if (!entry) {
    const char* error = dlerror();
    const std::string why = error ? error : "no " + std::string(kPartEntrySymbol);
    if (!outOfMemory(why)) return refuse(PartProblem::Kind::Unloadable, why);
    refuse(PartProblem::Kind::NoMemory, why);
    problem.memoryLimited = memoryLimited();
    return nullptr;
  }
  // The entry must be data of the entry's size, not a function or a
  // shorter object, before any of it is read.
  Dl_info info{};
  void* found = nullptr;
  const bool described = dladdr1(entry, &info, &found, RTLD_DL_SYMENT) != 0;
  const auto* symbol = static_cast<const ElfW(Sym)*>(found);
  if (!described || symbol == nullptr || ELF64_ST_TYPE(symbol->st_info) != STT_OBJECT || symbol->st_size < entrySize)
    return refuse(PartProblem::Kind::Broken, "its entry is not the data it should be");
  const auto* header = static_cast<const PartHeader*>(entry);
  if (!inModule(header->programVersion, info.dli_fbase))
    return refuse(PartProblem::Kind::Broken, "its entry names no version");
  if (std::strcmp(header->programVersion, kProgramVersion) != 0)
    return refuse(PartProblem::Kind::OtherVersion, printable(header->programVersion));
  return header;
}

}  // namespace lattice
