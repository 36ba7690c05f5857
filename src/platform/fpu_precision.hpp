#pragma once
// The x87 computes at the precision and in the rounding mode of its control
// word, which belongs to the thread, not to this program: a thread started
// bare on some systems, or a library that sets the word for its own ends,
// leaves it at 53 bits, and the drawing then differs in a few points without
// a sign. The program pins the word on entering the core and takes it back
// after every call out to its host, so whatever the host does in between,
// its arithmetic runs at 64 bits, rounding to nearest.
//
// On the software arithmetic there is nothing to hold: both are no-ops.

namespace lattice {

class FpuPrecision {
 public:
  // Pins the control word; the caller's comes back at the end of the scope.
  FpuPrecision();
  ~FpuPrecision();
  FpuPrecision(const FpuPrecision&) = delete;
  FpuPrecision& operator=(const FpuPrecision&) = delete;

  // Pins it again if anything has changed it since; costs one read when
  // nothing has.
  static void keep();

 private:
  unsigned short saved_ = 0;
};

}  // namespace lattice
