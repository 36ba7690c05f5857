#pragma once
// The 128-bit unsigned integer of the software Extended: the compiler's own
// where it has one, which is faster; otherwise, and wherever the build
// defines LATTICE_PORTABLE_UINT128 (so that x86-64 tests it too), the same
// values from two 64-bit halves.

#include "platform/portable_uint128.hpp"

namespace lattice {

#if defined(__SIZEOF_INT128__) && !defined(LATTICE_PORTABLE_UINT128)
__extension__ typedef unsigned __int128 UInt128;
#else
using UInt128 = PortableUInt128;
#endif

}  // namespace lattice
