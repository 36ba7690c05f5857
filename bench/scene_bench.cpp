// The cost of the scene and of its parts, and the bare cost of the page
// copies the scene makes, measured in the same run so that their ratio holds
// on any machine.

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "app/program.hpp"
#include "scene/scene.hpp"

namespace lattice {
namespace {

constexpr int kSceneCommits = 15120;

// Draws the scene headless and ends when playback would begin.
class DrawingOnlyHost final : public Host {
 public:
  void printLine(std::string_view) override {}
  void clear() override {}
  void collectKeys(TypeAheadBuffer&, std::uint64_t) override {}
  bool playbackStarting() override { return false; }
  void writeStandardOutput(std::string_view) override {}
};

void (*benchScene)(Program&) = nullptr;
void runBenchScene(Program& program) { benchScene(program); }

void drawOnce(void (*scene)(Program&), benchmark::State& state) {
  DrawingOnlyHost host;
  benchScene = scene;
  for (auto _ : state) {
    auto program = std::make_unique<Program>(host, &runBenchScene);
    program->run();
    benchmark::DoNotOptimize(program->display().page(0).data());
  }
}

void BM_FullScene(benchmark::State& state) {
  drawOnce([](Program& p) { DrawLattice(p); }, state);
}
BENCHMARK(BM_FullScene)->Unit(benchmark::kMillisecond);

void BM_BareSceneCopies(benchmark::State& state) {
  std::vector<std::array<std::uint8_t, 64000>> pages(8);
  for (auto _ : state) {
    for (int i = 0; i < kSceneCommits; ++i) {
      std::memcpy(pages[0].data(), pages[static_cast<std::size_t>(1 + i % 6)].data(), 64000);
      benchmark::ClobberMemory();
    }
  }
}
BENCHMARK(BM_BareSceneCopies)->Unit(benchmark::kMillisecond);

void BM_EdgeBand(benchmark::State& state) {
  drawOnce([](Program& p) { DrawEdge(p, 75, 54.902984619140625f, 225, 54.902984619140625f); }, state);
}
BENCHMARK(BM_EdgeBand)->Unit(benchmark::kMicrosecond);

void BM_NodeFigure(benchmark::State& state) {
  drawOnce([](Program& p) { DrawNodeRings(p, 225, 184.80596923828125f, 75); }, state);
}
BENCHMARK(BM_NodeFigure)->Unit(benchmark::kMicrosecond);

class StartedDisplay {
 public:
  StartedDisplay() {
    display->SelectScreen(7, 1, 0);
    display->SetWindow(0, 1, 600, 400, 0);
  }
  NoTextScreen text;
  std::unique_ptr<DisplaySurface> display = std::make_unique<DisplaySurface>(text);
};

void BM_PlotPoint(benchmark::State& state) {
  StartedDisplay started;
  float x = 0;
  for (auto _ : state) {
    started.display->PlotPoint(x, 200, 9);
    x = x < 599 ? x + 1 : 0;
  }
}
BENCHMARK(BM_PlotPoint);

void BM_CopyPage(benchmark::State& state) {
  StartedDisplay started;
  int source = 1;
  for (auto _ : state) {
    started.display->CopyPage(source, 0);
    source = source % 6 + 1;
  }
}
BENCHMARK(BM_CopyPage);

}  // namespace
}  // namespace lattice

BENCHMARK_MAIN();
