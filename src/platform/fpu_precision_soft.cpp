#include "platform/fpu_precision.hpp"

namespace lattice {

// The software arithmetic computes on integers: no hardware state to hold.
FpuPrecision::FpuPrecision() = default;
FpuPrecision::~FpuPrecision() = default;
void FpuPrecision::keep() {}

}  // namespace lattice
