# The hardware arithmetic path needs `long double` to be the x87
# double-extended format (64-bit significand, 15-bit exponent).
include(CheckCXXSourceCompiles)
check_cxx_source_compiles("
#include <limits>
static_assert(std::numeric_limits<long double>::digits == 64, \"\");
static_assert(std::numeric_limits<long double>::max_exponent == 16384, \"\");
int main() { return 0; }
" LATTICE_HAS_X87_LONG_DOUBLE)
if(NOT LATTICE_HAS_X87_LONG_DOUBLE)
  message(FATAL_ERROR
    "lattice: this platform's `long double` is not the x87 double-extended "
    "format, which the arithmetic of the cartoon needs. Build on x86-64 for now.")
endif()
