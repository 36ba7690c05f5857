#include "platform/image_base.hpp"

namespace lattice {

// WebAssembly code has no address in memory: the return address is already
// the offset of the call in the module's bytes.
std::uintptr_t imageBase() { return 0; }

}  // namespace lattice
