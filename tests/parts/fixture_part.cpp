// A module laid out like an optional part, for the loader's refusals: built
// for another version of the program (the version named by
// LATTICE_FIXTURE_VERSION), or without an entry at all.

#include "frontends/common/process/optional_part.hpp"

#ifdef LATTICE_FIXTURE_VERSION
extern "C" [[gnu::visibility("default")]] const lattice::PartHeader lattice_part_entry{LATTICE_FIXTURE_VERSION};
#else
extern "C" [[gnu::visibility("default")]] const int lattice_something_else = 0;
#endif
