#include "plain_rendition.hpp"

#include <cmath>
#include <cstring>

#include "support/reference_scene.hpp"

namespace lattice::bench {

namespace {

using LD = long double;

// The world window of the scene: x from 0 to 600, y from 1 up to 400.
const double kScaleX = static_cast<double>(LD(kScreenWidth - 1) / 600);
const double kScaleY = static_cast<double>(LD(kScreenHeight - 1) / (400 - 1));

class PlainCanvas final : public testing::ReferenceCanvas {
 public:
  explicit PlainCanvas(PlainPages& pages) : pages_(pages) {}

  void plot(float x, float y, int colour) override {
    const LD column = std::rint(LD(x) * kScaleX);
    const LD row = std::rint((400 - LD(y)) * kScaleY);
    if (column < 0 || column >= kScreenWidth || row < 0 || row >= kScreenHeight) return;
    pages_[static_cast<std::size_t>(active_)][static_cast<std::size_t>(row) * kScreenWidth +
                                              static_cast<std::size_t>(column)] = static_cast<std::uint8_t>(colour);
  }

  // The commit: the page counter's page becomes the drawing page and is
  // copied onto the visual page; the counter runs 1 to 6 after its first use.
  void commit() override {
    active_ = counter_;
    if (active_ != 0) std::memcpy(pages_[0].data(), pages_[static_cast<std::size_t>(active_)].data(), kPageBytes);
    counter_ = counter_ == 6 ? 1 : counter_ + 1;
  }

 private:
  PlainPages& pages_;
  int active_ = 1;
  int counter_ = 0;
};

}  // namespace

void drawPlainRendition(PlainPages& pages) {
  PlainCanvas canvas(pages);
  testing::drawReferenceLattice(canvas);
}

}  // namespace lattice::bench
