#pragma once
// SHA-256 of bytes in memory, as lowercase hex: the pinned digests checked
// in process, where no sha256sum can be run (a test under another OS).

#include <cstddef>
#include <string>

namespace lattice::testing {

std::string sha256Hex(const void* data, std::size_t size);

}  // namespace lattice::testing
