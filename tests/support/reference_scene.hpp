#pragma once
// A second, independent rendition of the scene's arithmetic, written the
// plainest way: long double expressions with a cast to float at every store,
// and nothing else. Used to check the real scene's stored values bit for bit.

#include <vector>

#include "support/plot_recorder.hpp"

namespace lattice::testing {

// Where the rendition draws: every plotted point in world coordinates, and
// the end of every drawing step.
class ReferenceCanvas {
 public:
  virtual ~ReferenceCanvas() = default;
  virtual void plot(float x, float y, int colour) = 0;
  virtual void commit() = 0;
};

void drawReferenceLattice(ReferenceCanvas& canvas);

std::vector<Plot> referenceEdge(float x1, float y1, float x2, float y2);
std::vector<Plot> referenceNodeRings(float cx, float cy, float radius);
std::vector<Plot> referenceLattice();

}  // namespace lattice::testing
