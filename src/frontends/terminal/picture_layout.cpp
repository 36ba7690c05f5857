#include "frontends/terminal/picture_layout.hpp"

#include <algorithm>

namespace lattice {

PictureLayout layoutPicture(int columns, int rows) {
  PictureLayout layout;
  layout.columns = std::max(columns, 0);
  layout.rows = std::max(rows, 0);
  const int halfRows = 2 * layout.rows;
  // The widest 4:3 picture whose height, rounded to the nearest half row,
  // still fits: 3 w <= 4 h keeps (3 w + 2) / 4 within h.
  layout.width = std::min({layout.columns, halfRows * 4 / 3, kLargestPictureWidth});
  layout.height = (3 * layout.width + 2) / 4;
  layout.left = (layout.columns - layout.width) / 2;
  layout.top = (layout.rows - layout.cellRows()) / 2;
  return layout;
}

}  // namespace lattice
