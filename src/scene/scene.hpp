#pragma once
// The lattice scene: edge bands and node rings, drawn point by point, one
// drawing step after another, each closed with a step commit.

#include <cstdint>

#include "app/program.hpp"
#include "platform/numeric.hpp"

namespace lattice {

// Drawing steps of the complete scene, one commit each.
inline constexpr std::uint64_t kSceneCommits = 15120;

// The whole scene: thirty node stars, then playback. Never returns.
[[noreturn]] void DrawLattice(Program& program);

// The three edge bands and the rings of the node at (x, y).
void DrawNodeStar(Program& program, Single x, Single y, Single cell, Single rowPitch, Single nodeRadius);

// A band of V-shaped rungs from (x1, y1) towards (x2, y2), one step a rung.
void DrawEdge(Program& program, Single x1, Single y1, Single x2, Single y2);

// The circle drawn seven times, then rings of eight dots shrinking into the
// centre and growing back out, one step a circle or a ring.
void DrawNodeRings(Program& program, Single cx, Single cy, Single radius);

}  // namespace lattice
