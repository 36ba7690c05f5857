/*
 * Wraps an MPFR number as a value type with the usual operators, so that numeric code can use it
 * like a built-in type. Arithmetic and functions go through two helpers, binary and unary, which
 * create a 64-bit result and let MPFR round into it. Only the significand's width is fixed here;
 * the exponent range is whatever MPFR currently uses.
 */
#pragma once
// The x87's double-extended arithmetic done by MPFR: 64-bit significands,
// every operation and function rounded once, to nearest even. The sine,
// cosine and arctangent are the correctly rounded ones. The reference scene
// computes in it on CPUs whose `long double` is another format.

#include <mpfr.h>

#include <compare>
#include <utility>

namespace lattice::testing {

// Each object owns one initialised mpfr_t, and the destructor clears it, so every constructor must
// initialise it first.
class MpfrExtended {
 public:
  // Conversion from float and int is implicit, so an expression may mix them with extended values.
  MpfrExtended(float value) {
    mpfr_init2(value_, kPrecision);
    mpfr_set_flt(value_, value, MPFR_RNDN);  // exact
  }
  MpfrExtended(int value) {
    mpfr_init2(value_, kPrecision);
    mpfr_set_si(value_, value, MPFR_RNDN);  // exact
  }
  MpfrExtended(const MpfrExtended& other) {
    mpfr_init2(value_, kPrecision);
    mpfr_set(value_, other.value_, MPFR_RNDN);
  }
  // Starting from 0 and swapping leaves the source holding a valid zero that its destructor can
  // clear.
  MpfrExtended(MpfrExtended&& other) noexcept : MpfrExtended(0) { mpfr_swap(value_, other.value_); }
  // Taking the operand by value serves copy and move assignment alike and makes self-assignment
  // harmless; the old number is cleared with the parameter.
  MpfrExtended& operator=(MpfrExtended other) noexcept {
    mpfr_swap(value_, other.value_);
    return *this;
  }
  ~MpfrExtended() { mpfr_clear(value_); }

  // The store into a Single: one rounding to 24 bits.
  explicit operator float() const { return mpfr_get_flt(value_, MPFR_RNDN); }

  friend MpfrExtended operator+(const MpfrExtended& a, const MpfrExtended& b) { return binary(mpfr_add, a, b); }
  friend MpfrExtended operator-(const MpfrExtended& a, const MpfrExtended& b) { return binary(mpfr_sub, a, b); }
  friend MpfrExtended operator*(const MpfrExtended& a, const MpfrExtended& b) { return binary(mpfr_mul, a, b); }
  friend MpfrExtended operator/(const MpfrExtended& a, const MpfrExtended& b) { return binary(mpfr_div, a, b); }
  friend MpfrExtended operator-(const MpfrExtended& a) { return unary(mpfr_neg, a); }
  friend MpfrExtended sine(const MpfrExtended& a) { return unary(mpfr_sin, a); }
  friend MpfrExtended cosine(const MpfrExtended& a) { return unary(mpfr_cos, a); }
  friend MpfrExtended arctangent(const MpfrExtended& a) { return unary(mpfr_atan, a); }
  friend MpfrExtended squareRoot(const MpfrExtended& a) { return unary(mpfr_sqrt, a); }
  friend MpfrExtended magnitude(const MpfrExtended& a) { return unary(mpfr_abs, a); }

  // Equality is false when either side is NaN.
  friend bool operator==(const MpfrExtended& a, const MpfrExtended& b) { return mpfr_equal_p(a.value_, b.value_); }
  friend std::partial_ordering operator<=>(const MpfrExtended& a, const MpfrExtended& b) {
    // Tested first because mpfr_cmp returns 0 for NaN, which would read as equivalent.
    if (mpfr_unordered_p(a.value_, b.value_)) return std::partial_ordering::unordered;
    const int c = mpfr_cmp(a.value_, b.value_);
    return c < 0 ? std::partial_ordering::less
                 : (c > 0 ? std::partial_ordering::greater : std::partial_ordering::equivalent);
  }

 private:
  static constexpr mpfr_prec_t kPrecision = 64;

  using Binary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);
  using Unary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
  // MPFR rounds to the precision of the destination, so `r` must have its 64 bits before the call;
  // its initial 0 is overwritten.
  static MpfrExtended binary(Binary operation, const MpfrExtended& a, const MpfrExtended& b) {
    MpfrExtended r(0);
    operation(r.value_, a.value_, b.value_, MPFR_RNDN);
    return r;
  }
  static MpfrExtended unary(Unary operation, const MpfrExtended& a) {
    MpfrExtended r(0);
    operation(r.value_, a.value_, MPFR_RNDN);
    return r;
  }

  mpfr_t value_;
};

}  // namespace lattice::testing
