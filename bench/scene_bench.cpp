// The cost of the scene and of its parts, of a plain rendition of the same
// scene, the bare cost of the page copies the scene makes, and the built
// program's start as whole processes (--version, and the headless scene with
// its page dump), measured in the same run so that their ratios hold on any
// machine. The run ends with the ratios of the scene's time and of the
// processes' to the plain rendition's.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frontends/common/hosts/scripted_host.hpp"
#include "plain_rendition.hpp"
#ifdef LATTICE_PROGRAM
#include <unistd.h>

#include "program_process.hpp"
#endif
#include "scene/scene.hpp"

namespace lattice {
namespace {

// Draws the scene headless and ends when playback would begin.
class DrawingOnlyHost final : public ScriptedHost {
 public:
  bool playbackStarting() override { return false; }
};

void drawOnce(SceneEntry scene, benchmark::State& state) {
  DrawingOnlyHost host;
  for (auto _ : state) {
    host.run(scene);
    benchmark::DoNotOptimize(host.program().display().page(0).data());
  }
}

void BM_FullScene(benchmark::State& state) { drawOnce(DrawLattice, state); }
BENCHMARK(BM_FullScene)->Unit(benchmark::kMillisecond);

void BM_PlainRendition(benchmark::State& state) {
  auto pages = std::make_unique<bench::PlainPages>();
  for (auto _ : state) {
    *pages = {};
    bench::drawPlainRendition(*pages);
    benchmark::DoNotOptimize(pages->data());
  }
  // A yardstick only if it does the same work: the same eight pages.
  DrawingOnlyHost host;
  host.run();
  for (int page = 0; page < kPageCount; ++page) {
    if (host.program().display().page(page) != (*pages)[static_cast<std::size_t>(page)]) {
      state.SkipWithError(("the plain rendition draws another page " + std::to_string(page)).c_str());
    }
  }
}
BENCHMARK(BM_PlainRendition)->Unit(benchmark::kMillisecond);

#ifdef LATTICE_PROGRAM
// The whole process, from its start to its end, in real time.
void runProcess(benchmark::State& state, const std::vector<std::string>& arguments) {
  for (auto _ : state) {
    if (bench::runProgram(LATTICE_PROGRAM, arguments).status != 0) {
      state.SkipWithError("the program failed");
      break;
    }
  }
}

void BM_ProcessVersion(benchmark::State& state) { runProcess(state, {"--version"}); }
BENCHMARK(BM_ProcessVersion)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProcessHeadlessScene(benchmark::State& state) {
  const std::string dump =
      (std::filesystem::temp_directory_path() / ("lattice-bench-pages-" + std::to_string(getpid()) + ".bin")).string();
  runProcess(state, {"--headless", "--dump-pages", dump});
  unlink(dump.c_str());
}
BENCHMARK(BM_ProcessHeadlessScene)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

void BM_BareSceneCopies(benchmark::State& state) {
  std::vector<std::array<std::uint8_t, 64000>> pages(8);
  for (auto _ : state) {
    for (std::uint64_t i = 0; i < kSceneCommits; ++i) {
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

// The console report, and at its end the scene's time as a share of the
// plain rendition's (from the medians where the runs were repeated).
class RatioReporter final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Iteration || median) times_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto plain = times_.find("BM_PlainRendition");
    if (plain == times_.end()) return;
    // What each should take at most, as a share of the plain rendition.
    const struct {
      const char* benchmark;
      const char* label;
      const char* bound;
    } kShares[] = {
        {"BM_FullScene", "complete scene", ""},
        {"BM_ProcessVersion", "--version process", " (at most 0.2)"},
        {"BM_ProcessHeadlessScene", "headless scene process", " (at most 0.5)"},
    };
    for (const auto& share : kShares) {
      const auto time = times_.find(share.benchmark);
      if (time != times_.end())
        std::printf("%s : plain rendition = %.2f%s\n", share.label, time->second / plain->second, share.bound);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace
}  // namespace lattice

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  lattice::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
