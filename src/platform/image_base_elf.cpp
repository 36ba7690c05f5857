#include "platform/image_base.hpp"

// The ELF header at the start of the binary: provided by the linker.
extern "C" [[gnu::visibility("hidden")]] const char __ehdr_start;

namespace lattice {

std::uintptr_t imageBase() { return reinterpret_cast<std::uintptr_t>(&__ehdr_start); }

}  // namespace lattice
