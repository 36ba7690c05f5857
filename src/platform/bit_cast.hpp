#pragma once
// The bits of a value as another type of the same size: std::bit_cast where
// the C++ library has it, and the compiler's builtin, which it wraps, where
// an older library (Emscripten's, for one) lacks it. Ours, in our namespace:
// adding names to namespace std is not ours to do.

#include <bit>

namespace lattice {

#if defined(__cpp_lib_bit_cast)
using std::bit_cast;
#else
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

}  // namespace lattice
