#include "frontends/terminal/picture_layout.hpp"

#include <algorithm>

namespace lattice {

PictureLayout layoutPicture(int columns, int rows, CellShape shape) {
  PictureLayout layout;
  layout.columns = std::max(columns, 0);
  layout.rows = std::max(rows, 0);
  layout.parts = shape.parts;
  const long partRows = std::min<long>(static_cast<long>(shape.parts) * layout.rows, kLargestPictureHeight);
  // A part is shape.width pixels wide and shape.height / parts tall: a 4:3
  // picture w parts wide is 3 w width parts / (4 height) parts tall. The
  // widest whose height fits, and that height rounded to the nearest part.
  const long width = std::min<long>(
      {layout.columns, kLargestPictureWidth, partRows * 4 * shape.height / (3L * shape.width * shape.parts)});
  layout.width = static_cast<int>(width);
  layout.height = static_cast<int>((3 * width * shape.width * shape.parts + 2L * shape.height) / (4L * shape.height));
  layout.left = (layout.columns - layout.width) / 2;
  layout.top = (layout.rows - layout.cellRows()) / 2;
  return layout;
}

}  // namespace lattice
