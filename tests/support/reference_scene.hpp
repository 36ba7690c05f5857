#pragma once
// A second, independent rendition of the scene's arithmetic, written the
// plainest way: double-extended expressions with a store to a Single at every
// assignment, and nothing else. Used to check the real scene's stored values
// bit for bit. The double-extended arithmetic is named, not left to the
// CPU's `long double` (a 128-bit format on 64-bit ARM and IBM Z, a 64-bit one
// on 32-bit ARM): the x87 itself where the CPU has it, MPFR at 64 bits
// anywhere, so that a wrong rounding of the scene fails on every CPU.

#include <vector>

#include "support/plot_recorder.hpp"

namespace lattice::testing {

enum class ReferenceArithmetic { X87, Mpfr };

// X87 where this CPU's long double is the x87 format, else Mpfr.
ReferenceArithmetic cpuReferenceArithmetic();

// Where the rendition draws: every plotted point in world coordinates, and
// the end of every drawing step.
class ReferenceCanvas {
 public:
  virtual ~ReferenceCanvas() = default;
  virtual void plot(float x, float y, int colour) = 0;
  virtual void commit() = 0;
};

void drawReferenceLattice(ReferenceCanvas& canvas, ReferenceArithmetic arithmetic = cpuReferenceArithmetic());

std::vector<Plot> referenceEdge(float x1, float y1, float x2, float y2,
                                ReferenceArithmetic arithmetic = cpuReferenceArithmetic());
std::vector<Plot> referenceNodeRings(float cx, float cy, float radius,
                                     ReferenceArithmetic arithmetic = cpuReferenceArithmetic());
std::vector<Plot> referenceLattice(ReferenceArithmetic arithmetic = cpuReferenceArithmetic());

}  // namespace lattice::testing
