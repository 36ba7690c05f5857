#include <cstdio>
#include <cstdlib>

#include "platform/fpu_precision.hpp"

namespace lattice {

namespace {

// Precision control 11 (64 bits), rounding control 00 (to nearest, ties to
// even), every exception masked: the arithmetic checks its results itself.
constexpr unsigned short kPinned = 0x037F;
// The bits that matter: the six masks, precision and rounding control.
constexpr unsigned short kHeld = 0x0F3F;

unsigned short controlWord() {
  unsigned short word = 0;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}

void loadControlWord(unsigned short word) { asm volatile("fldcw %0" : : "m"(word)); }

void pin() {
  loadControlWord(kPinned);
  // A machine that does not take the word (an emulator that ignores precision
  // control) would draw other pages: better no picture than a wrong one.
  if ((controlWord() & kHeld) != (kPinned & kHeld)) {
    std::fputs("the x87 does not keep 64-bit precision; this build cannot draw exactly here\n", stderr);
    std::abort();
  }
}

}  // namespace

FpuPrecision::FpuPrecision() : saved_(controlWord()) { pin(); }

FpuPrecision::~FpuPrecision() { loadControlWord(saved_); }

void FpuPrecision::keep() {
  if ((controlWord() & kHeld) != (kPinned & kHeld)) pin();
}

}  // namespace lattice
