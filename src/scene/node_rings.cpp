#include <array>

#include "scene/scene.hpp"

namespace lattice {

namespace {

constexpr int kRingColour = 12;
constexpr int kCircleCopies = 7;
constexpr int kArcsPerRing = 2;
constexpr int kArcHalfCount = 2;
constexpr int kRingStepScale = 2;
// The points of the circle, evenly spaced around it.
constexpr int kCirclePoints = 40;

// The circle at the node radius, drawn once per step on seven consecutive
// steps, so that it stands on every one of the six frame pages. Every copy
// plots the same points: they are worked out once, which changes no bit.
void drawCircles(Program& program, Single cx, Single cy, Single radius) {
  const Single piValue = program.piValue;
  // Whatever the angle, the same Extended gives the same result: take the
  // step once.
  const Extended angleStep = 2 * Extended(piValue) / kCirclePoints;
  std::array<std::array<Single, 2>, kCirclePoints> circle;
  auto next = circle.begin();
  Single alpha = 0;
  for (Single point = 1; notBeyond(point, kCirclePoints); point = point + 1) {
    *next++ = {cos(alpha) * radius + cx, sin(alpha) * radius + cy};
    alpha = alpha + angleStep;  // accumulated in the Single, never a product
  }
  for (Single copy = 1; notBeyond(copy, kCircleCopies); copy = copy + 1) {
    for (const auto& [x, y] : circle) program.display().PlotPoint(x, y, kRingColour);
    program.CommitStep();
  }
}

// The directions of one arc's dots, around its centre angle: they depend on
// nothing else, so a ring step that repeats the angle repeats them exactly.
struct ArcDirections {
  std::array<Extended, kArcHalfCount + 1> cosAhead, sinAhead, cosBehind, sinBehind;
};

ArcDirections arcDirections(Single piValue, Single centreAngle) {
  ArcDirections arc;
  std::size_t index = 0;
  Single delta = 0;
  for (Single pair = 1; notBeyond(pair, kArcHalfCount + 1); pair = pair + 1) {
    const Extended ahead = Extended(centreAngle) + delta;
    const Extended behind = Extended(centreAngle) - delta;
    arc.cosAhead[index] = cos(ahead);
    arc.sinAhead[index] = sin(ahead);
    arc.cosBehind[index] = cos(behind);
    arc.sinBehind[index] = sin(behind);
    ++index;
    delta = delta + Extended(piValue) / 4;
  }
  return arc;
}

void plotArc(Program& program, Single cx, Single cy, Single ringRadius, const ArcDirections& arc) {
  for (std::size_t index = 0; index < arc.cosAhead.size(); ++index) {
    program.display().PlotPoint(arc.cosAhead[index] * ringRadius + cx, arc.sinAhead[index] * ringRadius + cy,
                                kRingColour);
    program.display().PlotPoint(arc.cosBehind[index] * ringRadius + cx, arc.sinBehind[index] * ringRadius + cy,
                                kRingColour);
  }
}

// A ring's arcs sit at the start angle and half a turn on; the start angle
// changes only once, when the rings turn from shrinking to growing.
std::array<ArcDirections, kArcsPerRing> ringDirections(Single piValue, Single startAngle) {
  std::array<ArcDirections, kArcsPerRing> ring;
  auto next = ring.begin();
  Single b = startAngle;
  for (Single arc = 1; notBeyond(arc, kArcsPerRing); arc = arc + 1) {
    *next++ = arcDirections(piValue, b);
    b = Extended(b) + piValue;
  }
  return ring;
}

// The step angle that sets how far the next ring moves: small next to the
// circle, large next to the centre.
Single ringStepAngle(Single piValue, Single r, Single radius) {
  return ((Extended(r) + Single(0.0001f)) / (2 * Extended(radius))) * piValue;
}

}  // namespace

void DrawNodeRings(Program& program, Single cx, Single cy, Single radius) {
  // A radius of 0 or less has no circle to draw rings in: the step angle
  // would divide by it, and a negative one would never grow back out.
  if (!(radius > 0)) return;
  const Single piValue = program.piValue;
  drawCircles(program, cx, cy, radius);

  Single r = Extended(radius) + Single(-0.1f);
  Single startAngle = Extended(piValue) / 20;
  bool shrinking = true;
  std::array<ArcDirections, kArcsPerRing> ring = ringDirections(piValue, startAngle);
  for (;;) {
    for (const ArcDirections& arc : ring) plotArc(program, cx, cy, r, arc);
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
        ring = ringDirections(piValue, startAngle);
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
