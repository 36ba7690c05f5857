/*
 * Splits 128-bit values into 64-bit halves to find their top set bit and the upper half of a
 * 256-bit product.
 */
#pragma once
// 128-bit integer helpers for the software Extended and its functions.

#include <bit>
#include <cstdint>

#include "platform/extended_soft.hpp"

namespace lattice {

inline std::uint64_t high(UInt128 x) { return static_cast<std::uint64_t>(x >> 64); }

// Gives 128 for zero, because countl_zero of an empty low half is 64.
inline int countLeadingZeros(UInt128 x) {
  const std::uint64_t top = high(x);
  return top != 0 ? std::countl_zero(top) : 64 + std::countl_zero(static_cast<std::uint64_t>(x));
}

// floor(a * b / 2^128), exactly.
inline UInt128 multiplyHigh(UInt128 a, UInt128 b) {
  const std::uint64_t a1 = high(a), a0 = static_cast<std::uint64_t>(a);
  const std::uint64_t b1 = high(b), b0 = static_cast<std::uint64_t>(b);
  const UInt128 low = static_cast<UInt128>(a0) * b0;
  const UInt128 cross1 = static_cast<UInt128>(a1) * b0;
  const UInt128 cross0 = static_cast<UInt128>(a0) * b1;
  // Three terms below 2^64 cannot wrap 128 bits; the upper part of their sum is the carry into bit
  // 128.
  const UInt128 middle = (low >> 64) + static_cast<std::uint64_t>(cross1) + static_cast<std::uint64_t>(cross0);
  return static_cast<UInt128>(a1) * b1 + (cross1 >> 64) + (cross0 >> 64) + (middle >> 64);
}

}  // namespace lattice
