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
// version is refused: nothing else it has needs to be agreed on. A loaded
// part stays loaded until the process ends, so whatever it made is always
// destroyed by its own code.

#include <cstddef>
#include <string>
#include <string_view>

namespace lattice {

inline constexpr char kPartEntrySymbol[] = "lattice_part_entry";

struct PartHeader {
  const char* programVersion;  // the kProgramVersion that the part was built with
};

// Why a part is not there to be used.
struct PartProblem {
  enum class Kind { Absent, Unloadable, OtherVersion };
  Kind kind = Kind::Absent;
  std::string path;    // of the module
  std::string detail;  // dlerror's text (Unloadable), the part's version (OtherVersion), or nothing
};

// The part folder of the running program.
std::string partFolder();

// Loads `<folder>/<name>.so` and returns its entry, or nullptr with the
// problem said in `problem`.
const PartHeader* loadPartEntry(const std::string& folder, std::string_view name, PartProblem& problem);

// The entry of the part `name` of the running program, of type Entry (whose
// first member is `PartHeader header`), or nullptr.
template <class Entry>
const Entry* loadPart(std::string_view name, PartProblem& problem) {
  static_assert(offsetof(Entry, header) == 0, "a part's entry starts with its header");
  return reinterpret_cast<const Entry*>(loadPartEntry(partFolder(), name, problem));
}

// The one-line message that a run needing the part cannot start: `need`
// needs the part `name` of the package `package`, e.g. "an .mp4 needs the
// video part: install the package lattice-cartoon-video".
std::string partMissing(std::string_view need, std::string_view name, std::string_view package,
                        const PartProblem& problem);

}  // namespace lattice
