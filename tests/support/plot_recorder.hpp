/*
 * Observes the display and appends each plotted point to a list, numbered by the program's commit
 * count.
 */
#pragma once
// Records every plotted point with the drawing step it belongs to.

#include <cstdint>
#include <vector>

#include "app/program.hpp"
#include "platform/display_surface.hpp"

namespace lattice::testing {

struct Plot {
  std::uint64_t step;
  float x, y;
  int colour;
  // Coordinates compare by bit pattern, so 0 and -0 differ.
  friend bool operator==(const Plot& a, const Plot& b) {
    return a.step == b.step && Single(a.x).bits() == Single(b.x).bits() && Single(a.y).bits() == Single(b.y).bits() &&
           a.colour == b.colour;
  }
};

class PlotRecorder final : public DisplayObserver {
 public:
  // Only a reference is kept, so the program must outlive the recorder.
  explicit PlotRecorder(const Program& program) : program_(program) {}
  void pointPlotted(Single x, Single y, int colour) override {
    // A point belongs to the step not yet committed: after 4 commits it is recorded under step 5.
    plots.push_back({program_.commitsDone() + 1, x.value(), y.value(), colour});
  }
  std::vector<Plot> plots;

 private:
  const Program& program_;
};

}  // namespace lattice::testing
