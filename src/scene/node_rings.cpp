#include "scene/scene.hpp"

namespace lattice {

namespace {

constexpr int kRingColour = 12;
constexpr int kCircleCopies = 7;
constexpr int kArcsPerRing = 2;
constexpr int kArcHalfCount = 2;
constexpr int kRingStepScale = 2;
constexpr int kCirclePoints = kArcsPerRing * kArcHalfCount * 10;

// The circle at the node radius, drawn once per step on seven consecutive
// steps, so that it stands on every one of the six frame pages.
void drawCircles(Program& program, Single cx, Single cy, Single radius) {
  const Single piValue = program.piValue;
  // Whatever the angle, the same Extended gives the same result: take the
  // step once.
  const Extended angleStep = 2 * Extended(piValue) / kCirclePoints;
  for (Single copy = 1; notBeyond(copy, kCircleCopies); copy = copy + 1) {
    Single alpha = 0;
    for (Single point = 1; notBeyond(point, kCirclePoints); point = point + 1) {
      program.display().PlotPoint(cos(alpha) * radius + cx, sin(alpha) * radius + cy, kRingColour);
      alpha = alpha + angleStep;  // accumulated in the Single, never a product
    }
    program.CommitStep();
  }
}

// The step angle that sets how far the next ring moves: small next to the
// circle, large next to the centre.
Single ringStepAngle(Single piValue, Single r, Single radius) {
  return ((Extended(r) + Single(0.0001f)) / (2 * Extended(radius))) * piValue;
}

}  // namespace

void PlotArcPair(Program& program, Single cx, Single cy, Single ringRadius, Single centreAngle) {
  const Single piValue = program.piValue;
  Single delta = 0;
  for (Single pair = 1; notBeyond(pair, kArcHalfCount + 1); pair = pair + 1) {
    const Extended ahead = Extended(centreAngle) + delta;
    const Extended behind = Extended(centreAngle) - delta;
    program.display().PlotPoint(cos(ahead) * ringRadius + cx, sin(ahead) * ringRadius + cy, kRingColour);
    program.display().PlotPoint(cos(behind) * ringRadius + cx, sin(behind) * ringRadius + cy, kRingColour);
    delta = delta + Extended(piValue) / 4;
  }
}

void DrawNodeRings(Program& program, Single cx, Single cy, Single radius) {
  // A radius of 0 or less has no circle to draw rings in: the step angle
  // would divide by it, and a negative one would never grow back out.
  if (!(radius > 0)) return;
  const Single piValue = program.piValue;
  drawCircles(program, cx, cy, radius);

  Single r = Extended(radius) + Single(-0.1f);
  Single startAngle = Extended(piValue) / 20;
  bool shrinking = true;
  for (;;) {
    Single b = startAngle;
    for (Single arc = 1; notBeyond(arc, kArcsPerRing); arc = arc + 1) {
      PlotArcPair(program, cx, cy, r, b);
      b = Extended(b) + piValue;
    }
    program.CommitStep();

    if (shrinking) {
      const Single t = ringStepAngle(piValue, r, radius);
      r = (Extended(r) - abs(cos(t)) * kRingStepScale) - Extended(kRingStepScale) / 50;
      if (Single(0.01f) * Extended(radius) >= r) {
        // Turn: the dots of the growing rings fall halfway between those of
        // the shrinking ones. One growing step follows at once, so the
        // smallest radius is never drawn.
        shrinking = false;
        startAngle = Extended(piValue) / 8 + startAngle;
      } else {
        continue;
      }
    }
    const Single t = ringStepAngle(piValue, r, radius);
    r = (abs(cos(t)) * kRingStepScale + r) + Extended(kRingStepScale) / 50;
    if (r >= radius) return;
  }
}

}  // namespace lattice
