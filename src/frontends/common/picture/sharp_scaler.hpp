#pragma once
// How the picture is scaled to its place in the window (see
// picture_placement.hpp), worked out once per placement: each output pixel
// takes the colour of the picture pixel under it, and a pixel that straddles
// the edge between two picture pixels (only where the scale is not whole)
// blends their colours, by the share that a linear scale of the whole-factor
// enlargement gives it.
//
// Many output rows are the same row: the picture has 200 rows, and each
// output row is either one of them or a blend of two neighbours. So an
// area (scaled_page.hpp) is scaled once per distinct row in it, and copied
// down the output rows that repeat it.

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "frontends/common/picture/picture_placement.hpp"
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
  // A distinct output row: two picture rows and the mix table that blends
  // them.
  struct DistinctRow {
    int first, second;
    int mix;
  };
  // The colours of the 16 x 16 pairs of attributes, the second weighted.
  using MixTable = std::array<std::uint32_t, 256>;
  // Output pixels [begin, end) along one axis.
  using Span = std::pair<int, int>;

  explicit SharpScaler(const PicturePlacement& placement);

  const PicturePlacement& placement() const { return placement_; }
  int width() const { return static_cast<int>(columns_.size()); }
  int height() const { return static_cast<int>(rows_.size()); }
  const std::vector<Tap>& columns() const { return columns_; }
  const std::vector<Tap>& rows() const { return rows_; }

  const std::vector<DistinctRow>& distinctRows() const { return distinctRows_; }
  // The distinct row that output row y shows.
  int distinctRowOf(int y) const { return outputRowSource_[static_cast<std::size_t>(y)]; }
  // The output columns that draw on picture columns [begin, end), and the
  // output rows that draw on picture rows [begin, end): empty where the
  // output, smaller than the picture, skips all of them.
  Span columnsDrawingOn(int begin, int end) const { return spanOver(columnSpans_, begin, end); }
  Span rowsDrawingOn(int begin, int end) const { return spanOver(rowSpans_, begin, end); }

  // The mix tables of the palette (computed again when it changes).
  void usePalette(const std::array<Rgb, 16>& palette);
  const std::array<Rgb, 16>& palette() const { return palette_; }

  // Output columns [begin, end) of one distinct row, from `page`, to
  // out[0] on.
  void expandRow(const Page& page, const DistinctRow& row, int begin, int end, std::uint32_t* out) const;

 private:
  static Span spanOver(const std::vector<Span>& spans, int begin, int end);

  PicturePlacement placement_;
  std::vector<Tap> columns_;
  std::vector<Tap> rows_;
  std::vector<int> columnRunEnds_;
  std::vector<Span> columnSpans_;
  std::vector<Span> rowSpans_;
  std::vector<DistinctRow> distinctRows_;
  std::vector<int> outputRowSource_;
  std::vector<int> mixWeights_;
  std::vector<MixTable> mixes_;
  std::array<Rgb, 16> palette_{};
};

}  // namespace lattice
