#pragma once
// The optional parts of the program: modules loaded only by the run that
// needs one, so that every other run starts without their libraries (FFmpeg
// for an MP4; SDL2 and Xlib for a window). They lie in the part folder beside
// the program's own, <program's folder>/../lib/lattice-cartoon: for
// /usr/bin/lattice-cartoon /usr/lib/lattice-cartoon, and in a build tree
// lib/lattice-cartoon, where the program under src/ and the tests under
// tests/ find them alike. Nothing in the environment moves the folder.
//
// A part exports one symbol, kPartEntrySymbol: a struct of the part's own
// whose first member is a PartHeader, then its functions. A part of another
// version is refused: nothing else it has needs to be agreed on. The
// version is read first from the part's file, from the section
// LATTICE_PART_VERSION_SECTION (part_version.cpp, built into every part), so
// that no code of a part of another version runs, not even its
// constructors; a file that is not a regular one (a FIFO, which would hold
// the loader) is refused unopened. The entry is then checked whole before
// it is used: data of its full size, its version and each of its functions
// there. A loaded part stays loaded until the process ends, so whatever it
// made is always destroyed by its own code.

#include <cstddef>
#include <string>
#include <string_view>

namespace lattice {

inline constexpr char kPartEntrySymbol[] = "lattice_part_entry";
// A section name is given to the compiler as a string literal.
#define LATTICE_PART_VERSION_SECTION ".lattice_part_version"

struct PartHeader {
  const char* programVersion;  // the kProgramVersion that the part was built with
};

// Why a part is not there to be used.
struct PartProblem {
  // NoFolder: the program cannot tell where it is installed (no /proc);
  // NoMemory: the loader found no room for the part or its libraries.
  enum class Kind { Absent, Unloadable, OtherVersion, Broken, NoFolder, NoMemory };
  Kind kind = Kind::Absent;
  std::string path;            // of the module
  std::string detail;          // dlerror's text or what else is wrong, the part's version (OtherVersion), or nothing
  bool memoryLimited = false;  // NoMemory: a limit on the process's memory is set
};

// The part folder of the running program, found on POSIX from `selfLink`
// (the kernel's link to the running program; Windows asks the system);
// empty, with the reason in `error`, when that cannot be read.
std::string partFolder(std::string& error, const char* selfLink = "/proc/self/exe");

// Loads `<folder>/<name>.so` and returns its entry, data of at least
// `entrySize` bytes, or nullptr with the problem said in `problem`.
const PartHeader* loadPartEntry(const std::string& folder, std::string_view name, PartProblem& problem,
                                std::size_t entrySize = sizeof(PartHeader));

// The entry of the part `name` in `folder`, of type Entry (whose first
// member is `PartHeader header`, and whose whole() says that every function
// is there), or nullptr.
template <class Entry>
const Entry* loadPartFrom(const std::string& folder, std::string_view name, PartProblem& problem) {
  static_assert(offsetof(Entry, header) == 0, "a part's entry starts with its header");
  const auto* entry = reinterpret_cast<const Entry*>(loadPartEntry(folder, name, problem, sizeof(Entry)));
  if (entry && !entry->whole()) {
    problem.kind = PartProblem::Kind::Broken;
    problem.detail = "its entry lacks a function";
    return nullptr;
  }
  return entry;
}

// The same from the running program's part folder.
template <class Entry>
const Entry* loadPart(std::string_view name, PartProblem& problem) {
  std::string error;
  const std::string folder = partFolder(error);
  if (folder.empty()) {
    problem = PartProblem{PartProblem::Kind::NoFolder, "", error};
    return nullptr;
  }
  return loadPartFrom<Entry>(folder, name, problem);
}

// The one-line message that a run needing the part cannot start: `need`
// needs the part `name` of the package `package`, e.g. "an .mp4 needs the
// video part: install the package lattice-cartoon-video".
std::string partMissing(std::string_view need, std::string_view name, std::string_view package,
                        const PartProblem& problem);

}  // namespace lattice
