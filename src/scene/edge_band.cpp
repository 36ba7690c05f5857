#include "scene/scene.hpp"

namespace lattice {

namespace {

constexpr int kBandColour = 9;
constexpr int kPointsPerSide = 3;
constexpr int kBandHalfWidth = 45;
constexpr int kStepScale = 3;

// The edge's direction in [0, 2 pi): the arctangent of the slope, turned
// into the right quadrant with the program's own pi.
Single edgeDirection(Single piValue, Single dx, Single dy) {
  Single theta;
  if (!(dx == 0)) {
    theta = atan(Extended(dy) / dx);
    if (dx < 0) theta = piValue + theta;
    if (theta < 0) theta = 2 * Extended(piValue) + theta;
  } else {
    theta = Extended(piValue) / 2;
    if (dy < 0) theta = Extended(piValue) / 2 + piValue;
  }
  return theta;
}

// What every rung of one edge shares. The sines and cosines of the edge's
// fixed angles are taken once: the same Extended argument always gives the
// same Extended result, so this changes no bit of any point.
struct EdgeFrame {
  Single x1, y1, theta;
  Extended cosTheta, sinTheta;
};

struct RungSide {
  Extended cosOutward, sinOutward;  // the side's normal
  int sweepSign;                    // +1: e turns towards theta + e; -1: theta - e
};

// One side of a rung: kPointsPerSide points leaning out from the axis point
// at distance s along the edge.
void plotRungSide(Program& program, const EdgeFrame& edge, const RungSide& side, Single s, Single w, Single sigma) {
  const Single delta = Extended(w) / kPointsPerSide;
  Single d = 0;
  for (Single k = 1; notBeyond(k, kPointsPerSide); k = k + 1) {
    const Single e = Extended(sigma) * d / w;
    const Single f = sin(e) * d;
    const Extended turned = side.sweepSign > 0 ? Extended(edge.theta) + e : Extended(edge.theta) - e;
    const Single x = ((edge.cosTheta * s + edge.x1) + side.cosOutward * d) + cos(turned) * f;
    const Single y = ((edge.sinTheta * s + edge.y1) + side.sinOutward * d) + sin(turned) * f;
    program.display().PlotPoint(x, y, kBandColour);
    d = d + delta;
  }
}

}  // namespace

void DrawEdge(Program& program, Single x1, Single y1, Single x2, Single y2) {
  const Single piValue = program.piValue;
  const Single sigma0 = -(Extended(piValue) / 16);
  Single sigma = sigma0;
  const Single dx = Extended(x2) - x1;
  const Single dy = Extended(y2) - y1;
  const Single length = sqrt(Extended(dx) * dx + Extended(dy) * dy);
  // Two coincident end points make no band: there is no direction to lay it
  // along, and its rung widths would divide by the zero length.
  if (length == 0) return;
  const Single theta = edgeDirection(piValue, dx, dy);

  const EdgeFrame edge{x1, y1, theta, cos(theta), sin(theta)};
  const Extended firstNormal = Extended(theta) - Extended(piValue) / 2;
  const Extended secondNormal = Extended(piValue) / 2 + theta;
  const RungSide firstSide{cos(firstNormal), sin(firstNormal), +1};
  const RungSide secondSide{cos(secondNormal), sin(secondNormal), -1};

  Single s = 1;
  for (;;) {
    const Single w = sin(Extended(s) * piValue / length) * kBandHalfWidth;
    plotRungSide(program, edge, firstSide, s, w, sigma);
    plotRungSide(program, edge, secondSide, s, w, sigma);
    program.CommitStep();
    const Single a = Extended(s) * piValue / length;
    if (s > Extended(length) / 2) sigma = -Extended(sigma0);
    s = (abs(sin(a)) * kStepScale + s) + Extended(kStepScale) / 10;
    if (!(s < length)) return;
  }
}

}  // namespace lattice
