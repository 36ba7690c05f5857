// The terminal's cost per frame, at three terminal sizes: in playback, one
// cycle of the six frame pages rendered in turn into the changed cells'
// output; in the drawing, a page never seen before.

#include <benchmark/benchmark.h>

#include <string>

#include "frontends/common/hosts/scripted_host.hpp"
#include "frontends/terminal/cell_picture.hpp"
#include "scene/scene.hpp"

namespace lattice {
namespace {

// The pages as the drawing leaves them, playback not begun.
class FinishedScene final : public ScriptedHost {
 public:
  FinishedScene() { run(); }
  const Page& page(int number) const { return program().display().page(number); }
  bool playbackStarting() override { return false; }
};

void BM_TerminalPlaybackFrame(benchmark::State& state) {
  static const FinishedScene scene;
  CellPicture picture(ColourDepth::TrueColour);
  picture.resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::string out;
  int frame = 0;
  for (auto _ : state) {
    out.clear();
    picture.render(scene.page(frame % 6 + 1), out);  // frame pages 1 to 6
    ++frame;
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_TerminalPlaybackFrame)->Args({80, 24})->Args({100, 40})->Args({200, 60})->Unit(benchmark::kMicrosecond);

// A frame of the drawing: page 0 differs from every page before it, so its
// cells are shaded afresh before the changed ones go out.
void BM_TerminalDrawingFrame(benchmark::State& state) {
  static const FinishedScene scene;
  CellPicture picture(ColourDepth::TrueColour);
  picture.resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::string out;
  Page page = scene.page(1);
  std::size_t frame = 0;
  for (auto _ : state) {
    out.clear();
    page[frame * 7919 % page.size()] ^= 12;  // a point more, or one fewer
    picture.render(page, out);
    ++frame;
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_TerminalDrawingFrame)->Args({80, 24})->Args({100, 40})->Args({200, 60})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lattice

BENCHMARK_MAIN();
