// Built into every optional part: the version of the program it belongs
// with, in a section of its own, where the program reads it from the file
// before it loads the part (optional_part.hpp).

#include <array>
#include <cstddef>

#include "frontends/common/process/optional_part.hpp"
#include "frontends/common/process/program_version.hpp"

namespace lattice {

namespace {

template <std::size_t Length>
constexpr std::array<char, Length> copied(const char (&text)[Length]) {
  std::array<char, Length> copy{};
  for (std::size_t i = 0; i < Length; ++i) copy[i] = text[i];
  return copy;
}

}  // namespace

[[gnu::used, gnu::section(LATTICE_PART_VERSION_SECTION)]] constexpr std::array kPartVersion = copied(kProgramVersion);

}  // namespace lattice
