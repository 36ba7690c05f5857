#include "scene/scene.hpp"

namespace lattice {

void DrawNodeStar(Program& program, Single x, Single y, Single cell, Single rowPitch, Single nodeRadius) {
  DrawEdge(program, x, y, Extended(x) + cell, y);
  DrawEdge(program, x, y, Extended(x) - Extended(cell) / 2, Extended(y) + rowPitch);
  DrawNodeRings(program, x, y, nodeRadius);
  DrawEdge(program, x, y, Extended(x) - Extended(cell) / 2, Extended(y) - rowPitch);
}

void DrawLattice(Program& program) {
  const Single piValue = program.piValue;
  const Single cell = 150;
  const Single x0 = 0 - Extended(cell) / 2;
  const Single y0 = 0 - Extended(cell) / 2;
  const Single rowPitch = sin(Extended(piValue) / 3) * cell;
  const Single nodeRadius = Extended(cell) / 2;
  Single rowSign = 1;
  Single x = x0;
  Single y = y0;

  // The lattice reaches past the window on every side; the window shows its
  // middle. Five rows of six nodes, alternate rows shifted by half a cell.
  const Single rowLimit = Extended(600) / rowPitch;
  for (Single row = 0; notBeyond(row, rowLimit); row = row + 1) {
    const Single columnLimit = Extended(600) / cell;
    for (Single column = -1; notBeyond(column, columnLimit); column = column + 1) {
      DrawNodeStar(program, x, y, cell, rowPitch, nodeRadius);
      x = Extended(x) + cell;
    }
    rowSign = Extended(rowSign) * -1;
    if (rowSign < 0) x = Extended(x0) - Extended(cell) / 2;
    if (rowSign > 0) x = x0;
    y = Extended(y) + rowPitch;
  }
  program.PlayBack();
}

}  // namespace lattice
