#include "platform/image_base.hpp"

// The DOS header at the start of the loaded image: provided by the linker.
extern "C" const char __ImageBase;

namespace lattice {

std::uintptr_t imageBase() { return reinterpret_cast<std::uintptr_t>(&__ImageBase); }

}  // namespace lattice
