// The pictures sent to a terminal of hostile sizes: sixel and kitty images
// and cells, for a page the input paints. What one frame sends is bounded by
// the largest picture, whatever size the terminal claims.

#include <algorithm>

#include "frontends/terminal/cell_picture.hpp"
#include "frontends/terminal/graphics_picture.hpp"
#include "fuzz/fuzz_input.hpp"

namespace {

// More than the largest sixel image (3200 x 2400 pixels, with its padding),
// or the largest cells picture, can take.
constexpr std::size_t kMostBytes = 64u << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lattice;
  fuzz::FuzzInput input(data, size);
  const int kind = input.byte() % 3;
  const int columns = input.integer(), rows = input.integer();
  const PixelSize area{input.integer(), input.integer()};
  // The page: the rest of the input, repeated, each byte a colour.
  Page page{};
  const std::string_view paint = input.rest();
  if (!paint.empty())
    for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(paint[i % paint.size()]) & 15;
  std::string out;
  if (kind == 2) {
    CellPicture cells(ColourDepth::Colours256);
    const PixelSize believed = believableTextArea(columns, rows, area);
    cells.resize(std::max(columns, 0), std::max(rows, 0), believed.width > 0 ? believed.width / columns : 1,
                 believed.width > 0 ? believed.height / rows : 2);
    cells.render(page, out);
  } else {
    GraphicsPicture picture(kind == 0 ? GraphicsKind::Sixel : GraphicsKind::Kitty, "40");
    if (picture.resize(columns, rows, area, out)) picture.render(page, kStandardPalette, out);
    picture.close(out);
  }
  LATTICE_FUZZ_CHECK(out.size() < kMostBytes);
  return 0;
}
