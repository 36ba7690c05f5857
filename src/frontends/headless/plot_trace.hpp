#pragma once
// The plot trace: one line per PlotPoint call, "STEP XXXXXXXX YYYYYYYY COLOUR",
// with the stored Single bit patterns of x and y in lowercase hexadecimal.

#include <cstdio>

#include "app/program.hpp"
#include "platform/display_surface.hpp"

namespace lattice {

class PlotTrace final : public DisplayObserver {
 public:
  PlotTrace(const Program& program, std::FILE* out) : program_(program), out_(out) {}
  void pointPlotted(Single x, Single y, int colour) override;

 private:
  const Program& program_;
  std::FILE* out_;
};

}  // namespace lattice
