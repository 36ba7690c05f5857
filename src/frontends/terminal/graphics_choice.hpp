#pragma once
// How the terminal frontend shows the picture (--graphics).

namespace lattice {

enum class GraphicsChoice {
  Automatic,  // kitty graphics, else sixel, where the terminal has them; else cells
  Kitty,
  Sixel,
  Cells,  // coloured character cells on any terminal
};

}  // namespace lattice
