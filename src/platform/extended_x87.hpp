#pragma once
// Extended on the x87: `long double` on x86-64 Linux is the double-extended
// format, and the FPU's precision control is at 64 bits, so every operation
// on it rounds its exact result once, to 64 significant bits, to nearest even.
//
// Every operation checks its result, so a NaN or an infinity can never enter
// a variable or a comparison: it ends the program with the run-time error.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/extended_soft.hpp"
#include "platform/run_time_error.hpp"

static_assert(std::numeric_limits<long double>::digits == 64 && std::numeric_limits<long double>::max_exponent == 16384,
              "the x87 arithmetic path needs long double to be the x87 double-extended format");

namespace lattice {

class X87Extended {
 public:
  constexpr X87Extended() = default;
  constexpr X87Extended(int value) : v_(value) {}    // exact
  constexpr X87Extended(float value) : v_(value) {}  // exact: loading a Single
  X87Extended(double) = delete;                      // a double literal is never what the arithmetic means
  static constexpr X87Extended fromDouble(double value) { return X87Extended(static_cast<long double>(value)); }

  friend X87Extended operator+(X87Extended a, X87Extended b) { return checked(a.v_ + b.v_); }
  friend X87Extended operator-(X87Extended a, X87Extended b) { return checked(a.v_ - b.v_); }
  friend X87Extended operator*(X87Extended a, X87Extended b) { return checked(a.v_ * b.v_); }
  friend X87Extended operator/(X87Extended a, X87Extended b) {
    if (b.v_ == 0.0L) [[unlikely]] {
      // 0 / 0 is an invalid operation, reported as an overflow.
      raiseRunTimeError(a.v_ == 0.0L ? RunTimeFault::Overflow : RunTimeFault::DivisionByZero);
    }
    return checked(a.v_ / b.v_);
  }
  friend X87Extended operator-(X87Extended a) { return X87Extended(-a.v_); }
  friend X87Extended abs(X87Extended a) { return X87Extended(std::fabs(a.v_)); }
  friend X87Extended sqrt(X87Extended a) {
    if (a.v_ < 0.0L) [[unlikely]]
      raiseRunTimeError(RunTimeFault::IllegalFunctionCall);
    return X87Extended(std::sqrt(a.v_));
  }
  // Sine, cosine and arctangent are the software path's, correctly rounded
  // (with the same argument checks): the C library's long double ones are a
  // unit of the last bit off on a few percent of the program's angles and
  // take twice as long, and with these both paths agree on every
  // intermediate value, not only on the stored ones.
  friend X87Extended sin(X87Extended a) { return fromSoft(sin(a.toSoft())); }
  friend X87Extended cos(X87Extended a) { return fromSoft(cos(a.toSoft())); }
  friend X87Extended atan(X87Extended a) { return fromSoft(atan(a.toSoft())); }

  friend bool operator==(X87Extended a, X87Extended b) { return a.v_ == b.v_; }
  friend bool operator<(X87Extended a, X87Extended b) { return a.v_ < b.v_; }
  friend bool operator>(X87Extended a, X87Extended b) { return a.v_ > b.v_; }
  friend bool operator<=(X87Extended a, X87Extended b) { return a.v_ <= b.v_; }
  friend bool operator>=(X87Extended a, X87Extended b) { return a.v_ >= b.v_; }

  // A store into a Single: one rounding to 24 bits; subnormals and zero are
  // kept silently, a magnitude beyond the largest Single is an overflow.
  float roundToFloat() const {
    const float stored = static_cast<float>(v_);
    if (std::isinf(stored)) [[unlikely]]
      raiseRunTimeError(RunTimeFault::Overflow);
    return stored;
  }
  double roundToDouble() const { return static_cast<double>(v_); }
  // Conversions to integers round to nearest, ties to even; out of range is
  // an invalid operation, reported as an overflow.
  // The whole number in range goes through a double, which holds it exactly:
  // converting a long double itself would switch the x87's rounding mode
  // there and back, each switch stalling it, in every plotted point.
  std::int32_t roundToInt32() const {
    return static_cast<std::int32_t>(static_cast<double>(roundToWhole(-2147483648.0L, 2147483647.0L)));
  }
  std::int16_t roundToInt16() const {
    return static_cast<std::int16_t>(static_cast<double>(roundToWhole(-32768.0L, 32767.0L)));
  }

 private:
  constexpr explicit X87Extended(long double value) : v_(value) {}

  // The memory image of an x87 value on a little-endian x86: the 64-bit
  // significand, then the sign and the biased exponent.
  SoftExtended toSoft() const {
    SoftExtended::Encoding encoding{};
    std::memcpy(&encoding.significand, &v_, sizeof encoding.significand);
    std::memcpy(&encoding.signAndExponent, reinterpret_cast<const unsigned char*>(&v_) + 8,
                sizeof encoding.signAndExponent);
    return SoftExtended::fromEncoding(encoding);
  }
  static X87Extended fromSoft(SoftExtended value) {
    const SoftExtended::Encoding encoding = value.encoding();
    long double result = 0.0L;
    std::memcpy(&result, &encoding.significand, sizeof encoding.significand);
    std::memcpy(reinterpret_cast<unsigned char*>(&result) + 8, &encoding.signAndExponent,
                sizeof encoding.signAndExponent);
    return X87Extended(result);
  }

  static X87Extended checked(long double result) {
    if (!std::isfinite(result)) [[unlikely]]
      raiseRunTimeError(RunTimeFault::Overflow);
    return X87Extended(result);
  }
  long double roundToWhole(long double low, long double high) const {
    const long double whole = std::rint(v_);  // to nearest even, the mode never changes
    if (!(whole >= low && whole <= high)) [[unlikely]]
      raiseRunTimeError(RunTimeFault::Overflow);
    return whole;
  }

  long double v_ = 0.0L;
};

// Visible to ordinary lookup too, so that arithmetic on two Singles finds
// them through the Singles' conversion to X87Extended.
X87Extended operator+(X87Extended a, X87Extended b);
X87Extended operator-(X87Extended a, X87Extended b);
X87Extended operator*(X87Extended a, X87Extended b);
X87Extended operator/(X87Extended a, X87Extended b);
X87Extended operator-(X87Extended a);
X87Extended abs(X87Extended a);
X87Extended sqrt(X87Extended a);
X87Extended sin(X87Extended a);
X87Extended cos(X87Extended a);
X87Extended atan(X87Extended a);
bool operator==(X87Extended a, X87Extended b);
bool operator<(X87Extended a, X87Extended b);
bool operator>(X87Extended a, X87Extended b);
bool operator<=(X87Extended a, X87Extended b);
bool operator>=(X87Extended a, X87Extended b);

}  // namespace lattice
