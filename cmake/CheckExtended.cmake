# The arithmetic path: `x87` computes on the x87 through `long double`, which
# needs that type to be the double-extended format (64-bit significand,
# 15-bit exponent); `soft` does the same arithmetic on 64- and 128-bit
# integers and runs on any 64-bit CPU. Both draw the same pages.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles("
#include <limits>
static_assert(std::numeric_limits<long double>::digits == 64, \"\");
static_assert(std::numeric_limits<long double>::max_exponent == 16384, \"\");
int main() { return 0; }
" LATTICE_HAS_X87_LONG_DOUBLE)
if(LATTICE_HAS_X87_LONG_DOUBLE)
  set(lattice_default_arithmetic x87)
else()
  set(lattice_default_arithmetic soft)
endif()
set(LATTICE_ARITHMETIC ${lattice_default_arithmetic} CACHE STRING "Arithmetic path: x87 or soft")
set_property(CACHE LATTICE_ARITHMETIC PROPERTY STRINGS x87 soft)
if(NOT LATTICE_ARITHMETIC MATCHES "^(x87|soft)$")
  message(FATAL_ERROR "lattice: LATTICE_ARITHMETIC must be x87 or soft, not '${LATTICE_ARITHMETIC}'")
endif()
if(LATTICE_ARITHMETIC STREQUAL "x87" AND NOT LATTICE_HAS_X87_LONG_DOUBLE)
  message(FATAL_ERROR
    "lattice: this platform's `long double` is not the x87 double-extended "
    "format that the x87 arithmetic path needs; configure with -DLATTICE_ARITHMETIC=soft.")
endif()
message(STATUS "lattice: ${LATTICE_ARITHMETIC} arithmetic")
