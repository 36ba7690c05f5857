// Where the picture goes in a terminal of any size, with cells of any shape
// it claims: within the terminal, and never larger than the largest picture.

#include "frontends/terminal/picture_layout.hpp"

#include "frontends/terminal/graphics_picture.hpp"
#include "fuzz/fuzz_input.hpp"

// Takes a terminal size, a cell shape and a pixel area from the input in a fixed order and checks
// both layouts against the same columns and rows. Input that runs out reads as 0, so even an empty
// one gets through every step.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lattice;
  fuzz::FuzzInput input(data, size);
  const int columns = input.integer(), rows = input.integer();
  // Braces evaluate left to right, so the same bytes give the same shape with any compiler; the
  // last value is 1 or 2.
  const CellShape shape{input.integer(), input.integer(), input.byte() % 2 + 1};
  // Only the shape is held to positive values: columns and rows go in as read, negative ones
  // included.
  if (shape.width > 0 && shape.height > 0) {
    const PictureLayout cells = layoutPicture(columns, rows, shape);
    LATTICE_FUZZ_CHECK(cells.width >= 0 && cells.width <= kLargestPictureWidth);
    LATTICE_FUZZ_CHECK(cells.height >= 0 && cells.height <= kLargestPictureHeight);
    LATTICE_FUZZ_CHECK(cells.left >= 0 && cells.top >= 0);
    LATTICE_FUZZ_CHECK(cells.width <= cells.columns && cells.cellRows() <= cells.rows);
  }
  const PixelSize area{input.integer(), input.integer()};
  const bool spare = input.byte() % 2 == 1;
  const PixelSize believed = believableTextArea(columns, rows, area);
  // The claimed area is either taken unchanged or refused as a whole, never adjusted.
  LATTICE_FUZZ_CHECK(believed == PixelSize{} || believed == area);
  const GraphicsLayout graphics = layoutGraphics(columns, rows, area, spare);
  LATTICE_FUZZ_CHECK(graphics.scale >= 0 && graphics.scale <= kLargestGraphicsScale);
  // At scale 0 the position is left unchecked. Above 0, the checks on column and row also fail for
  // a terminal without columns or rows.
  if (graphics.scale > 0) {
    LATTICE_FUZZ_CHECK(graphics.offsetX >= 0 && graphics.offsetX < kLargestCellPixels);
    LATTICE_FUZZ_CHECK(graphics.offsetY >= 0 && graphics.offsetY < kLargestCellPixels);
    LATTICE_FUZZ_CHECK(graphics.column >= 0 && graphics.column < columns);
    LATTICE_FUZZ_CHECK(graphics.row >= 0 && graphics.row < rows);
  }
  return 0;
}
