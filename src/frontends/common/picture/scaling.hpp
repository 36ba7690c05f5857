#pragma once
// --scaling: how the picture fills a window (picture_placement.hpp), the
// same rule in every window the cartoon opens.

namespace lattice {

enum class Scaling { Sharp, Integer, Stretch };

}  // namespace lattice
