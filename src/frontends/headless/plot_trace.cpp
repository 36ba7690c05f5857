/*
 * Writes each plotted point as one text line, numbered one above the commits done.
 */
#include "frontends/headless/plot_trace.hpp"

#include <cinttypes>

namespace lattice {

void PlotTrace::pointPlotted(Single x, Single y, int colour) {
  std::fprintf(out_, "%" PRIu64 " %08" PRIx32 " %08" PRIx32 " %d\n", program_.commitsDone() + 1, x.bits(), y.bits(),
               colour);
}

}  // namespace lattice
