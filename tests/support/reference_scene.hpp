#pragma once
// A second, independent rendition of the scene's arithmetic, written the
// plainest way: long double expressions with a cast to float at every store,
// and nothing else. Used to check the real scene's stored values bit for bit.

#include <vector>

#include "support/plot_recorder.hpp"

namespace lattice::testing {

std::vector<Plot> referenceEdge(float x1, float y1, float x2, float y2);
std::vector<Plot> referenceNodeRings(float cx, float cy, float radius);
std::vector<Plot> referenceLattice();

}  // namespace lattice::testing
