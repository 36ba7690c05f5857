#pragma once
// The picture at its size in the window, computed on the CPU once per change
// of page 0: each output pixel takes the colour of the picture pixel under
// it, and a pixel that straddles the edge between two picture pixels (only
// in sharp-bilinear placements) blends their colours, by the share that a
// linear scale of the whole-factor enlargement gives it. The GPU, or SDL's
// software renderer, then only copies the result one to one, which costs
// far less than filtering a texture at the window's size for every frame.

#include <array>
#include <cstdint>
#include <vector>

#include "frontends/window/picture_placement.hpp"
#include "platform/display_surface.hpp"

namespace lattice {

class SharpScaler {
 public:
  // One output column or row: the two picture pixels it draws from and the
  // weight of the second, 0 to 256.
  struct Tap {
    int first = 0;
    int second = 0;
    int weight = 0;
  };

  explicit SharpScaler(const PicturePlacement& placement);

  int width() const { return static_cast<int>(columns_.size()); }
  int height() const { return static_cast<int>(rows_.size()); }
  const std::vector<Tap>& columns() const { return columns_; }
  const std::vector<Tap>& rows() const { return rows_; }

  // Writes width() x height() pixels, 0xAARRGGBB, rows `pitch` pixels apart.
  void scale(const Page& page, const std::array<Rgb, 16>& palette, std::uint32_t* out, int pitch);

 private:
  // One output row from two picture rows, the second weighted 0 to 256.
  void expandRows(const std::uint8_t* first, const std::uint8_t* second, int weight,
                  const std::array<std::uint32_t, 16>& colours, std::uint32_t* out) const;

  // The columns of one picture row as runs of one picture pixel's colour,
  // and the blended columns between them.
  struct Run {
    int start = 0;
    int count = 0;
  };

  std::vector<Tap> columns_;
  std::vector<Tap> rows_;
  std::vector<Run> runs_;  // by picture column
  std::vector<int> blendedColumns_;
  std::vector<std::uint32_t> pictureRows_;  // every picture row at output width
};

}  // namespace lattice
