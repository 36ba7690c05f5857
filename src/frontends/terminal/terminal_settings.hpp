#pragma once
// What the command line may know of the terminal: how it shows the picture
// (--graphics).

namespace lattice {

enum class GraphicsChoice {
  Automatic,  // kitty graphics, else sixel, where the terminal has them; else cells
  Kitty,
  Sixel,
  Cells,  // coloured character cells on any terminal
};

}  // namespace lattice
