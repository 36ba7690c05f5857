#pragma once
// MPFR as the independent referee of both arithmetic paths.

#include <mpfr.h>

namespace lattice::testing {

// MPFR with the x87's exponent range and 64-bit precision, denormals included.
class Referee {
 public:
  Referee() {
    mpfr_set_emin(-16444);  // 2^-16445, the smallest denormal, is 0.5 * 2^-16444
    mpfr_set_emax(16384);
    mpfr_inits2(64, x_, y_, r_, static_cast<mpfr_ptr>(nullptr));
  }
  ~Referee() { mpfr_clears(x_, y_, r_, static_cast<mpfr_ptr>(nullptr)); }
  Referee(const Referee&) = delete;
  Referee& operator=(const Referee&) = delete;

  using Binary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);
  using Unary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

  long double binary(Binary operation, long double a, long double b) {
    mpfr_set_ld(x_, a, MPFR_RNDN);
    mpfr_set_ld(y_, b, MPFR_RNDN);
    return finish(operation(r_, x_, y_, MPFR_RNDN));
  }
  long double unary(Unary operation, long double a) {
    mpfr_set_ld(x_, a, MPFR_RNDN);
    return finish(operation(r_, x_, MPFR_RNDN));
  }

 private:
  long double finish(int ternary) {
    mpfr_subnormalize(r_, ternary, MPFR_RNDN);
    return mpfr_get_ld(r_, MPFR_RNDN);  // exact: r has 64 bits and is in range
  }
  mpfr_t x_, y_, r_;
};

}  // namespace lattice::testing
