#pragma once
// Where the binary that holds this code starts in memory (the program, or
// the module it was linked into), so that the run-time error names a place
// in the binary, the same in every run. One implementation per binary
// format: ELF, PE, WebAssembly.

#include <cstdint>

namespace lattice {

std::uintptr_t imageBase();

}  // namespace lattice
