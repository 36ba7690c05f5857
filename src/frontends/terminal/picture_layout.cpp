#include "frontends/terminal/picture_layout.hpp"

#include <algorithm>
#include <cstdint>

namespace lattice {

PictureLayout layoutPicture(int columns, int rows, CellShape shape) {
  PictureLayout layout;
  layout.columns = std::max(columns, 0);
  layout.rows = std::max(rows, 0);
  layout.parts = shape.parts;
  layout.across = shape.across;
  // In 64 bits on every CPU (long has 32 on i386): a claimed shape may be as
  // large as an int, and the products below multiply three of its numbers.
  const std::int64_t partRows =
      std::min<std::int64_t>(static_cast<std::int64_t>(shape.parts) * layout.rows, kLargestPictureHeight);
  // A cell is shape.width pixels wide and a part shape.height / parts tall: a
  // 4:3 picture w cells wide is 3 w width parts / (4 height) parts tall. The
  // widest whose height fits, and that height rounded to the nearest part.
  const std::int64_t width =
      std::min<std::int64_t>({layout.columns, kLargestPictureWidth / std::max(shape.across, 1),
                              partRows * 4 * shape.height / (std::int64_t{3} * shape.width * shape.parts)});
  layout.width = static_cast<int>(width);
  layout.height = static_cast<int>((3 * width * shape.width * shape.parts + std::int64_t{2} * shape.height) /
                                   (std::int64_t{4} * shape.height));
  layout.left = (layout.columns - layout.width) / 2;
  layout.top = (layout.rows - layout.cellRows()) / 2;
  return layout;
}

}  // namespace lattice
