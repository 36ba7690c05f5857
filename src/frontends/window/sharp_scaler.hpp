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
#include <utility>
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
  // Only the pixels of `page` that changed since the last call (with the
  // same palette) are scaled again and written: `out` must still hold the
  // picture of that call (a streaming texture's buffer does; a new texture
  // needs a new scaler). From one frame page to the next, about a tenth of
  // the pixels change.
  void scale(const Page& page, const std::array<Rgb, 16>& palette, std::uint32_t* out, int pitch);

 private:
  // The colours of the 16 x 16 pairs of attributes, the second weighted.
  using MixTable = std::array<std::uint32_t, 256>;

  // Output columns [begin, end) of one output row from two picture rows,
  // mixed by `mix`.
  void expandRows(const std::uint8_t* first, const std::uint8_t* second, const MixTable& mix, int begin, int end,
                  std::uint32_t* out) const;
  // The output rows, each with its picture rows and their mix.
  struct OutputRow {
    int first, second;
    int mix;  // index into mixes_
  };

  std::vector<Tap> columns_;
  std::vector<Tap> rows_;
  // Output columns that draw on each picture column: [begin, end).
  std::vector<std::pair<int, int>> columnSpans_;
  // The distinct rows of the output (pure picture rows and blends of two),
  // kept at output width from one call to the next.
  std::vector<OutputRow> distinctRows_;
  std::vector<int> outputRowSource_;  // index into distinctRows_, by output row
  std::vector<std::vector<int>> outputRowsOf_;  // output rows, by distinct row
  std::vector<std::vector<int>> rowsUsing_;  // distinct rows, by picture row
  std::vector<int> mixWeights_;
  std::vector<MixTable> mixes_;
  std::vector<std::uint32_t> rowPixels_;
  std::array<Rgb, 16> palette_{};
  Page previous_{};
  bool primed_ = false;
};

}  // namespace lattice
