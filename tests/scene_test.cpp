// The scene: edge bands, node rings and the lattice, checked against the
// figures the design gives and, bit for bit, against a plain second rendition
// of the same arithmetic.

#include "scene/scene.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "support/plot_recorder.hpp"
#include "support/recording_host.hpp"
#include "support/reference_scene.hpp"

namespace lattice {
namespace {

using testing::Plot;
using testing::PlotRecorder;
using testing::RecordingHost;

constexpr double kPiGap = 3.14159265358979323846 - 3.1415593624114990234375;  // pi - piValue

// The plain rendition in every arithmetic this CPU has: MPFR at 64 bits
// everywhere, and the x87 too where the CPU has one.
std::vector<testing::ReferenceArithmetic> referenceArithmetics() {
  if (testing::cpuReferenceArithmetic() == testing::ReferenceArithmetic::X87) {
    return {testing::ReferenceArithmetic::X87, testing::ReferenceArithmetic::Mpfr};
  }
  return {testing::ReferenceArithmetic::Mpfr};
}
const char* name(testing::ReferenceArithmetic arithmetic) {
  return arithmetic == testing::ReferenceArithmetic::X87 ? "x87" : "MPFR";
}

// Runs `scene` as the whole drawing (playback is not entered) and records it.
struct Drawing {
  std::vector<Plot> plots;
  std::uint64_t commits = 0;
  std::unique_ptr<Program> program;
  std::unique_ptr<RecordingHost> host;
};

Drawing draw(const std::function<void(Program&)>& scene, const std::string& keys = "") {
  Drawing drawing;
  drawing.host = std::make_unique<RecordingHost>(keys);
  drawing.host->continueIntoPlayback = false;
  drawing.program = std::make_unique<Program>(*drawing.host, scene);
  PlotRecorder recorder(*drawing.program);
  drawing.program->display().setObserver(&recorder);
  drawing.program->run();
  drawing.program->display().setObserver(nullptr);
  drawing.plots = std::move(recorder.plots);
  drawing.commits = drawing.program->commitsDone();
  return drawing;
}

std::vector<Plot> plotsOfStep(const std::vector<Plot>& plots, std::uint64_t step) {
  std::vector<Plot> out;
  for (const Plot& p : plots)
    if (p.step == step) out.push_back(p);
  return out;
}

#define EXPECT_NEAR3(actual, expected) EXPECT_NEAR(actual, expected, 0.0005)

TEST(DrawEdge, TheHorizontalEdgeOfLength150) {
  const Drawing d = draw([](Program& p) { DrawEdge(p, 0, 0, 150, 0); });
  EXPECT_EQ(d.commits, 93u);
  ASSERT_EQ(d.plots.size(), 558u);
  for (const Plot& p : d.plots) EXPECT_EQ(p.colour, 9);

  // The axis point, plotted first, lies at distance s along the edge.
  const double firstDistances[] = {1, 1.363, 1.748, 2.158};
  for (int rung = 1; rung <= 4; ++rung) EXPECT_NEAR3(plotsOfStep(d.plots, rung)[0].x, firstDistances[rung - 1]);

  struct Point {
    double x, y;
  };
  const Point rung47[] = {{75.160, 0}, {74.181, -14.936}, {71.278, -29.489},
                          {75.160, 0}, {74.181, 14.936},  {71.278, 29.489}};
  const Point rung48[] = {{78.460, 0}, {79.437, -14.897}, {82.333, -29.412},
                          {78.460, 0}, {79.437, 14.897},  {82.333, 29.412}};
  const std::vector<Plot> plots47 = plotsOfStep(d.plots, 47), plots48 = plotsOfStep(d.plots, 48);
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR3(plots47[i].x, rung47[i].x) << i;
    EXPECT_NEAR3(plots47[i].y, rung47[i].y) << i;
    EXPECT_NEAR3(plots48[i].x, rung48[i].x) << i;
    EXPECT_NEAR3(plots48[i].y, rung48[i].y) << i;
  }

  // The last rung: s from its axis point; w from the second point, which
  // lies w/3 * cos(e) from the axis, e being a third of the sweep pi/16.
  const std::vector<Plot> last = plotsOfStep(d.plots, 93);
  EXPECT_NEAR3(last[0].x, 149.804);
  const double offset = std::hypot(last[1].x - last[0].x, last[1].y - last[0].y);
  EXPECT_NEAR3(3 * offset / std::cos(3.1415594 / 48), 0.187);
}

TEST(DrawEdge, StoredValuesMatchThePlainRendition) {
  const float edges[][4] = {{0, 0, 150, 0},
                            {-75, -75, 75, -75},
                            {75, -75, 0, 54.902984619140625f},
                            {300, 184.80596923828125f, 225, 54.902984619140625f},
                            {0, 0, 0, 10},
                            {0, 0, 0, -10},
                            {5, 5, -5, 5},
                            {0, 0, 10, -10},
                            {0, 0, 2.5f, 1}};
  for (const auto& e : edges) {
    const Drawing d = draw([&](Program& p) { DrawEdge(p, e[0], e[1], e[2], e[3]); });
    for (const testing::ReferenceArithmetic arithmetic : referenceArithmetics()) {
      EXPECT_EQ(d.plots, testing::referenceEdge(e[0], e[1], e[2], e[3], arithmetic))
          << e[0] << "," << e[1] << " -> " << e[2] << "," << e[3] << " " << name(arithmetic);
    }
  }
}

TEST(DrawEdge, ShortEdgesGetTheirFirstRungBeforeAnyTest) {
  struct Case {
    float length;
    std::uint64_t rungs;
  };
  const Case cases[] = {{0.5f, 1}, {1, 1}, {3.5f, 1}, {4, 2}, {10, 5}};
  for (const Case& c : cases) {
    const Drawing d = draw([&](Program& p) { DrawEdge(p, 0, 0, c.length, 0); });
    EXPECT_EQ(d.commits, c.rungs) << c.length;
    EXPECT_EQ(d.plots.size(), 6 * c.rungs) << c.length;
    EXPECT_EQ(d.plots[0].x, 1.0f) << c.length;  // at distance 1, beyond the end if need be
  }
}

TEST(DrawEdge, DirectionUsesTheProgramsPi) {
  // The first axis point is (cos theta, sin theta) from the start: theta is
  // built from piValue, a little below pi, which moves it off the exact axes.
  struct Case {
    const char* what;
    float x2, y2;
    double axisX, axisY;
  };
  const Case cases[] = {
      {"up", 0, 10, kPiGap / 2, 1},
      {"down", 0, -10, -3 * kPiGap / 2, -1},
      {"left", -10, 0, -1, kPiGap},
      {"right", 10, 0, 1, 0},
      // 2 piValue + atan(-1): a full turn short by twice the gap.
      {"down and right", 10, -10, std::cos(0.78539816339744831 + 2 * kPiGap),
       -std::sin(0.78539816339744831 + 2 * kPiGap)},
  };
  for (const Case& c : cases) {
    const Drawing d = draw([&](Program& p) { DrawEdge(p, 0, 0, c.x2, c.y2); });
    ASSERT_FALSE(d.plots.empty()) << c.what;
    EXPECT_NEAR(d.plots[0].x, c.axisX, 2e-7) << c.what;
    EXPECT_NEAR(d.plots[0].y, c.axisY, 2e-7) << c.what;
  }
}

TEST(DrawEdge, CoincidentEndPointsDrawNothing) {
  const Drawing d = draw([](Program& p) { DrawEdge(p, 300, 200, 300, 200); });
  EXPECT_EQ(d.commits, 0u);
  EXPECT_TRUE(d.plots.empty());
  EXPECT_TRUE(d.host->standardOutput.empty());
}

double ringRadiusOf(const std::vector<Plot>& step, float cx, float cy) {
  return std::hypot(step[0].x - cx, step[0].y - cy);
}

TEST(DrawNodeRings, TheFigureOfRadius75) {
  const float cx = 300, cy = 200;
  const Drawing d = draw([&](Program& p) { DrawNodeRings(p, cx, cy, 75); });
  EXPECT_EQ(d.commits, 225u);
  EXPECT_EQ(d.plots.size(), 2896u);
  for (const Plot& p : d.plots) EXPECT_EQ(p.colour, 12);

  // Seven identical circles of 40 points.
  const std::vector<Plot> firstCircle = plotsOfStep(d.plots, 1);
  ASSERT_EQ(firstCircle.size(), 40u);
  for (std::uint64_t step = 2; step <= 7; ++step) {
    std::vector<Plot> circle = plotsOfStep(d.plots, step);
    ASSERT_EQ(circle.size(), 40u);
    for (std::size_t i = 0; i < 40; ++i)
      EXPECT_TRUE(circle[i].x == firstCircle[i].x && circle[i].y == firstCircle[i].y);
  }
  for (const Plot& p : firstCircle) EXPECT_NEAR(std::hypot(p.x - cx, p.y - cy), 75, 1e-4);

  // Rings: 110 shrinking (steps 8 to 117), then 108 growing (118 to 225).
  std::vector<double> radii;
  for (std::uint64_t step = 8; step <= 225; ++step) {
    const std::vector<Plot> ring = plotsOfStep(d.plots, step);
    ASSERT_EQ(ring.size(), 12u) << step;
    radii.push_back(ringRadiusOf(ring, cx, cy));
  }
  EXPECT_NEAR(radii[0], Single::fromBits(0x4295CCCD).value(), 1e-4);
  const double shrinking[] = {74.9, 74.856, 74.810, 74.762};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR3(radii[static_cast<std::size_t>(i)], shrinking[i]);
  for (std::size_t i = 1; i < 110; ++i) EXPECT_LT(radii[i], radii[i - 1]) << i;
  EXPECT_NEAR3(radii[109], 0.968);
  EXPECT_NEAR3(radii[110], 0.968);
  EXPECT_LT(radii[110], radii[109]);  // a hair smaller
  for (std::size_t i = 111; i < radii.size(); ++i) EXPECT_GT(radii[i], radii[i - 1]) << i;
  EXPECT_NEAR3(radii.back(), 74.980);

  // A shrinking ring starts at piValue/20; the growing ones are turned by
  // piValue/8, halfway between the dots of the shrinking ones.
  const auto startAngle = [&](std::uint64_t step) {
    const Plot first = plotsOfStep(d.plots, step)[0];
    return std::atan2(first.y - cy, first.x - cx);
  };
  EXPECT_NEAR(startAngle(8), 3.1415594 / 20, 1e-4);
  EXPECT_NEAR(startAngle(117), 3.1415594 / 20, 2e-4 / 0.968 * 10);
  EXPECT_NEAR(startAngle(118), 3.1415594 / 20 + 3.1415594 / 8, 2e-4 / 0.968 * 10);
  EXPECT_NEAR(startAngle(225), 3.1415594 / 20 + 3.1415594 / 8, 1e-4);
}

TEST(DrawNodeRings, StoredValuesMatchThePlainRendition) {
  const float figures[][3] = {{300, 200, 75}, {-75, -75, 75}, {75, 54.902984619140625f, 75}, {10, 10, 3}};
  for (const auto& f : figures) {
    const Drawing d = draw([&](Program& p) { DrawNodeRings(p, f[0], f[1], f[2]); });
    for (const testing::ReferenceArithmetic arithmetic : referenceArithmetics()) {
      EXPECT_EQ(d.plots, testing::referenceNodeRings(f[0], f[1], f[2], arithmetic))
          << f[0] << "," << f[1] << " r " << f[2] << " " << name(arithmetic);
    }
  }
}

TEST(DrawNodeRings, NoFigureWithoutAPositiveRadius) {
  for (float radius : {0.0f, -0.0f, -75.0f}) {
    const Drawing d = draw([&](Program& p) { DrawNodeRings(p, 300, 200, radius); });
    EXPECT_EQ(d.commits, 0u) << radius;
    EXPECT_TRUE(d.plots.empty()) << radius;
  }
}

// The whole lattice, drawn once for all the tests below.
class LatticeScene : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scene = new Drawing(draw([](Program& p) { DrawLattice(p); }));
  }
  static void TearDownTestSuite() {
    delete scene;
    scene = nullptr;
  }
  static Drawing* scene;
};
Drawing* LatticeScene::scene = nullptr;

TEST_F(LatticeScene, ThirtyNodeStarsMakeFifteenThousandOneHundredAndTwentySteps) {
  EXPECT_EQ(scene->commits, 15120u);
  EXPECT_EQ(scene->host->playbackStarts, 1);
  EXPECT_EQ(scene->plots.size(), 30u * (3 * 93 * 6 + 2896));
}

TEST_F(LatticeScene, NodesComeInTheOrderOfTheNodeTable) {
  // Each node star is 504 steps: three edges of 93 and the rings of 225
  // between the second and the third edge. The first circle point of a
  // figure is (75 + X, Y): its y is the node's Y exactly.
  const float rowY[] = {-75, 54.902984619140625f, 184.80596923828125f, 314.708953857421875f, 444.6119384765625f};
  const float evenX[] = {-75, 75, 225, 375, 525, 675};
  const float oddX[] = {-150, 0, 150, 300, 450, 600};
  for (int node = 0; node < 30; ++node) {
    const int row = node / 6, column = node % 6;
    const std::uint64_t firstCircleStep = static_cast<std::uint64_t>(node) * 504 + 2 * 93 + 1;
    const std::vector<Plot> circle = plotsOfStep(scene->plots, firstCircleStep);
    ASSERT_EQ(circle.size(), 40u) << node;
    const float x = (row % 2 == 0 ? evenX : oddX)[column];
    EXPECT_EQ(circle[0].x, x + 75.0f) << node;
    EXPECT_EQ(Single(circle[0].y).bits(), Single(rowY[row]).bits()) << node;
    EXPECT_EQ(circle[0].colour, 12);
    EXPECT_EQ(plotsOfStep(scene->plots, firstCircleStep - 1)[0].colour, 9) << node;
  }
  // The row pitch is the difference of consecutive rows.
  EXPECT_EQ(Single(Extended(Single(rowY[1])) - Single(rowY[0])).bits(), 0x4301E72Au);
  EXPECT_EQ(Single(Extended(600) / Single::fromBits(0x4301E72A)).value(), 4.618831634521484375f);
}

TEST_F(LatticeScene, StoredValuesMatchThePlainRendition) {
  for (const testing::ReferenceArithmetic arithmetic : referenceArithmetics()) {
    const std::vector<Plot> reference = testing::referenceLattice(arithmetic);
    ASSERT_EQ(scene->plots.size(), reference.size()) << name(arithmetic);
    std::size_t mismatches = 0;
    for (std::size_t i = 0; i < reference.size(); ++i) {
      if (!(scene->plots[i] == reference[i]) && ++mismatches <= 5) {
        ADD_FAILURE() << "plot " << i << " differs from the " << name(arithmetic) << " rendition";
      }
    }
    EXPECT_EQ(mismatches, 0u) << name(arithmetic);
  }
}

TEST_F(LatticeScene, TheFirstVisiblePointIsInStep644) {
  const DisplaySurface& display = scene->program->display();
  std::uint64_t firstVisibleStep = 0;
  for (const Plot& p : scene->plots) {
    const PixelPoint pixel = display.mapToPixel(p.x, p.y);
    if (pixel.column >= 0 && pixel.column < kScreenWidth && pixel.row >= 0 && pixel.row < kScreenHeight) {
      firstVisibleStep = p.step;
      break;
    }
  }
  EXPECT_EQ(firstVisibleStep, 644u);
  EXPECT_EQ(firstVisibleStep, kFirstLitCommit);
}

bool allPagesBlack(const DisplaySurface& display) {
  for (int page = 0; page < kPageCount; ++page)
    for (std::uint8_t attribute : display.page(page))
      if (attribute != 0) return false;
  return true;
}

TEST(LatticeAbandoned, EnterStopsTheDrawingAtItsCommit) {
  struct Case {
    std::uint64_t commit;
    bool black;
  };
  const Case cases[] = {{1, true}, {kFirstLitCommit - 1, true}, {kFirstLitCommit, false}};
  for (const Case& c : cases) {
    const Drawing d = draw([](Program& p) { DrawLattice(p); }, std::to_string(c.commit) + ":enter");
    EXPECT_EQ(d.commits, c.commit);
    EXPECT_EQ(d.plots.back().step, c.commit);  // nothing plotted after the commit that read Enter
    EXPECT_EQ(allPagesBlack(d.program->display()), c.black) << c.commit;
  }
}

}  // namespace
}  // namespace lattice
