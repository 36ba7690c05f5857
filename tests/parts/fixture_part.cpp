// A module laid out like an optional part of one function (as the video
// part is), for the loader's refusals; LATTICE_FIXTURE_<KIND> says how it
// is wrong:
// - OTHER_VERSION: built for version 0.0.0-other, with a constructor that
//   aborts, so that a loader that ran any of its code fails the test;
// - NO_VERSION: the right entry, but no version section in the file;
// - NO_ENTRY: the version, but no entry;
// - NULL_FUNCTION, NULL_VERSION: an entry with a null function, a null
//   version;
// - FUNCTION_ENTRY: a function under the entry's name.

#include <cstdlib>

#include "frontends/common/process/optional_part.hpp"
#include "frontends/common/process/program_version.hpp"

namespace {

struct FixtureEntry {
  lattice::PartHeader header;
  void (*run)();
};

[[maybe_unused]] void run() {}

}  // namespace

#define LATTICE_VISIBLE extern "C" [[gnu::visibility("default")]]

#if defined(LATTICE_FIXTURE_OTHER_VERSION)
[[gnu::used, gnu::section(LATTICE_PART_VERSION_SECTION)]] const char kVersion[] = "0.0.0-other";
[[gnu::constructor]] void refuseToBeLoaded() { std::abort(); }
LATTICE_VISIBLE const FixtureEntry lattice_part_entry{{"0.0.0-other"}, &run};
#elif defined(LATTICE_FIXTURE_NO_VERSION)
LATTICE_VISIBLE const FixtureEntry lattice_part_entry{{lattice::kProgramVersion}, &run};
#elif defined(LATTICE_FIXTURE_NULL_FUNCTION)
LATTICE_VISIBLE const FixtureEntry lattice_part_entry{{lattice::kProgramVersion}, nullptr};
#elif defined(LATTICE_FIXTURE_NO_ENTRY)
LATTICE_VISIBLE const int lattice_something_else = 0;
#elif defined(LATTICE_FIXTURE_NULL_VERSION)
LATTICE_VISIBLE const FixtureEntry lattice_part_entry{{nullptr}, &run};
#elif defined(LATTICE_FIXTURE_FUNCTION_ENTRY)
LATTICE_VISIBLE void lattice_part_entry() {}
#else
#error "which fixture?"
#endif
