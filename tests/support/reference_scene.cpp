/*
 * Computes the points of the reference scene, a lattice of curved edges and ringed nodes, in
 * extended precision with a rounding to float at each store. Rendition holds the drawing once, as
 * a template over the arithmetic, and drawIn picks X87 or MpfrExtended for it. Points go to a
 * ReferenceCanvas through plot, and commit closes a step; Trace is the canvas that collects them
 * into a list. The order of operations and of stores is part of the result, so an algebraically
 * equal rewrite can change the points.
 */
#include "support/reference_scene.hpp"

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "support/mpfr_extended.hpp"

namespace lattice::testing {

namespace {

// The x87 itself, through `long double`, on the CPUs that have it.
struct X87 {
  long double value;
  // The implicit constructors let a float or int operand widen beside an X87. A double would be
  // ambiguous between them, which is why constants appear as 0.0001f or as quotients such as LD(3)
  // / 10.
  X87(float v) : value(v) {}
  X87(int v) : value(v) {}
  X87(long double v) : value(v) {}
  // The store into a Single goes through memory. Where the CPU computes
  // float in the x87's registers too (i386), GCC's C++ may otherwise keep
  // the stored value there, unrounded, and go on with its 64 bits.
  explicit operator float() const {
    const volatile float stored = static_cast<float>(value);
    return stored;
  }
  friend X87 operator+(X87 a, X87 b) { return a.value + b.value; }
  friend X87 operator-(X87 a, X87 b) { return a.value - b.value; }
  friend X87 operator*(X87 a, X87 b) { return a.value * b.value; }
  friend X87 operator/(X87 a, X87 b) { return a.value / b.value; }
  friend X87 operator-(X87 a) { return -a.value; }
  friend X87 sine(X87 a) { return sinl(a.value); }
  friend X87 cosine(X87 a) { return cosl(a.value); }
  friend X87 arctangent(X87 a) { return atanl(a.value); }
  friend X87 squareRoot(X87 a) { return sqrtl(a.value); }
  friend X87 magnitude(X87 a) { return fabsl(a.value); }
  friend auto operator<=>(X87 a, X87 b) { return a.value <=> b.value; }
  friend bool operator==(X87 a, X87 b) { return a.value == b.value; }
};

float piValue() {
  // Copying the bit pattern fixes the exact float, independent of how a decimal literal or library
  // constant would round.
  const std::uint32_t bits = 0x40490F4F;
  float pi;
  std::memcpy(&pi, &bits, sizeof pi);
  return pi;
}

struct Trace final : ReferenceCanvas {
  std::vector<Plot> plots;
  // Plots made between two commits share a step number, and the first step is 1.
  std::uint64_t step = 1;
  void plot(float x, float y, int colour) override { plots.push_back({step, x, y, colour}); }
  void commit() override { ++step; }
};

// The scene written the plainest way, in the arithmetic LD: an LD expression
// with a store to a Single at every assignment, and nothing else.
template <typename LD>
struct Rendition {
  static float store(const LD& value) { return static_cast<float>(value); }

  static void edge(ReferenceCanvas& trace, float x1, float y1, float x2, float y2) {
    const float pi = piValue();
    const float sigma0 = store(-(LD(pi) / 16));
    float sigma = sigma0;
    const float dx = store(LD(x2) - x1);
    const float dy = store(LD(y2) - y1);
    const float length = store(squareRoot(LD(dx) * dx + LD(dy) * dy));
    // Points that coincide have no direction, and the length is a divisor below; nothing is
    // plotted or committed.
    if (length == 0) return;
    float theta;
    if (dx != 0) {
      // The arctangent covers only half a turn, so theta is moved into the right quadrant: dx =
      // -1, dy = 0 gives pi, and dx = 1, dy = -1 gives -pi/4 + 2 pi = 7 pi/4.
      theta = store(arctangent(LD(dy) / dx));
      if (dx < 0) theta = store(LD(pi) + theta);
      if (theta < 0) theta = store(2 * LD(pi) + theta);
    } else {
      theta = store(LD(pi) / 2);
      if (dy < 0) theta = store(LD(pi) / 2 + pi);
    }
    float s = 1;
    for (;;) {
      // The half-width follows half a sine wave along the edge, up to 45 at the middle. There d
      // takes the values 0, 15 and 30 on either side, so the point on the axis is plotted twice.
      const float w = store(sine(LD(s) * pi / length) * 45);
      for (int side = 0; side < 2; ++side) {
        const float delta = store(LD(w) / 3);
        float d = 0;
        for (int k = 0; k < 3; ++k) {
          const float e = store(LD(sigma) * d / w);
          const float f = store(sine(LD(e)) * d);
          // Both angles stay in LD, unrounded, until the sums for x and y are stored.
          const LD normal = side == 0 ? LD(theta) - LD(pi) / 2 : LD(pi) / 2 + theta;
          const LD turned = side == 0 ? LD(theta) + e : LD(theta) - e;
          const float x = store(((cosine(LD(theta)) * s + x1) + cosine(normal) * d) + cosine(turned) * f);
          const float y = store(((sine(LD(theta)) * s + y1) + sine(normal) * d) + sine(turned) * f);
          trace.plot(x, y, 9);
          d = store(LD(d) + delta);
        }
      }
      trace.commit();
      // Not the same as the angle inside w: this quotient is rounded to a Single before its sine
      // is taken.
      const float a = store(LD(s) * pi / length);
      // Negating sigma0 rather than sigma keeps the sign flipped for the rest of the edge instead
      // of alternating.
      if (s > LD(length) / 2) sigma = store(-LD(sigma0));
      // Steps are short near the ends and longest in the middle: with length 150, s goes from 1 to
      // about 1.36, but advances by 3.3 at 75.
      s = store((magnitude(sine(LD(a))) * 3 + s) + LD(3) / 10);
      if (!(s < length)) return;
    }
  }

  static void nodeRings(ReferenceCanvas& trace, float cx, float cy, float radius) {
    if (!(radius > 0)) return;
    const float pi = piValue();
    // alpha restarts at 0 for each copy, so the same 40 points are plotted seven times, in seven
    // steps.
    for (int copy = 0; copy < 7; ++copy) {
      float alpha = 0;
      for (int k = 0; k < 40; ++k) {
        trace.plot(store(cosine(LD(alpha)) * radius + cx), store(sine(LD(alpha)) * radius + cy), 12);
        alpha = store(LD(alpha) + 2 * LD(pi) / 40);
      }
      trace.commit();
    }
    float r = store(LD(radius) + LD(-0.1f));
    float startAngle = store(LD(pi) / 20);
    bool shrinking = true;
    // Plots six points around centre, at 0, 45 and 90 degrees to both sides, with the current r,
    // which it captures by reference.
    auto arc = [&](float centre) {
      float delta = 0;
      for (int k = 0; k < 3; ++k) {
        trace.plot(store(cosine(LD(centre) + delta) * r + cx), store(sine(LD(centre) + delta) * r + cy), 12);
        trace.plot(store(cosine(LD(centre) - delta) * r + cx), store(sine(LD(centre) - delta) * r + cy), 12);
        delta = store(LD(delta) + LD(pi) / 4);
      }
    };
    for (;;) {
      float b = startAngle;
      arc(b);
      b = store(LD(b) + pi);
      arc(b);
      trace.commit();
      if (shrinking) {
        // The change in r is about 0.04 near the rim and 2.04 near the centre; with radius 75, r
        // goes from 74.9 to about 74.86.
        const float t = store(((LD(r) + 0.0001f) / (2 * LD(radius))) * pi);
        r = store((LD(r) - magnitude(cosine(LD(t))) * 2) - LD(2) / 50);
        // At a hundredth of the radius the direction turns. Control then falls through to the
        // growing step, so the smallest r is never drawn.
        if (LD(0.01f) * radius >= r) {
          shrinking = false;
          startAngle = store(LD(pi) / 8 + startAngle);
        } else {
          continue;
        }
      }
      const float t = store(((LD(r) + 0.0001f) / (2 * LD(radius))) * pi);
      r = store((magnitude(cosine(LD(t))) * 2 + r) + LD(2) / 50);
      if (r >= radius) return;
    }
  }

  static void lattice(ReferenceCanvas& trace) {
    const float pi = piValue();
    const float c = 150;
    const float x0 = store(0 - LD(c) / 2);
    const float y0 = store(0 - LD(c) / 2);
    // Row spacing of a triangular lattice: 150 * sin(60 degrees), about 129.9.
    const float p = store(sine(LD(pi) / 3) * c);
    const float nodeRadius = store(LD(c) / 2);
    float sign = 1, x = x0, y = y0;
    // 600 / 129.9 is about 4.6, so i runs from 0 to 4; the column limit is 4, so j runs from -1 to
    // 4. That makes five rows of six nodes.
    const float rowLimit = store(600 / LD(p));
    for (float i = 0; !(i > rowLimit); i = store(LD(i) + 1)) {
      const float columnLimit = store(600 / LD(c));
      for (float j = -1; !(j > columnLimit); j = store(LD(j) + 1)) {
        // Each node draws three of its six directions; the opposite three come from its
        // neighbours. The rings fall between the second and third edge, an order the trace
        // preserves.
        edge(trace, x, y, store(LD(x) + c), y);
        edge(trace, x, y, store(LD(x) - LD(c) / 2), store(LD(y) + p));
        nodeRings(trace, x, y, nodeRadius);
        edge(trace, x, y, store(LD(x) - LD(c) / 2), store(LD(y) - p));
        x = store(LD(x) + c);
      }
      sign = store(LD(sign) * -1);
      // x has run past the row's end and must be reset: rows start alternately at -75 and -150.
      if (sign < 0) x = store(LD(x0) - LD(c) / 2);
      if (sign > 0) x = x0;
      y = store(LD(y) + p);
    }
  }
};

// The arithmetic of this CPU's own reference.
constexpr bool kLongDoubleIsX87 =
    std::numeric_limits<long double>::digits == 64 && std::numeric_limits<long double>::max_exponent == 16384;

// LD cannot be deduced from the canvas argument, so the callable's template operator is named
// explicitly. An unavailable X87 throws before anything is drawn.
template <typename Draw>
void drawIn(ReferenceCanvas& canvas, ReferenceArithmetic arithmetic, Draw draw) {
  if (arithmetic == ReferenceArithmetic::X87) {
    if (!kLongDoubleIsX87) throw std::logic_error("this CPU's long double is not the x87 format");
    draw.template operator()<X87>(canvas);
  } else {
    draw.template operator()<MpfrExtended>(canvas);
  }
}

template <typename Draw>
std::vector<Plot> trace(ReferenceArithmetic arithmetic, Draw draw) {
  Trace trace;
  drawIn(trace, arithmetic, draw);
  return trace.plots;
}

}  // namespace

ReferenceArithmetic cpuReferenceArithmetic() {
  return kLongDoubleIsX87 ? ReferenceArithmetic::X87 : ReferenceArithmetic::Mpfr;
}

std::vector<Plot> referenceEdge(float x1, float y1, float x2, float y2, ReferenceArithmetic arithmetic) {
  return trace(arithmetic, [&]<typename LD>(ReferenceCanvas& t) { Rendition<LD>::edge(t, x1, y1, x2, y2); });
}

std::vector<Plot> referenceNodeRings(float cx, float cy, float radius, ReferenceArithmetic arithmetic) {
  return trace(arithmetic, [&]<typename LD>(ReferenceCanvas& t) { Rendition<LD>::nodeRings(t, cx, cy, radius); });
}

// Sends the points straight to the caller's canvas, without building the list that
// referenceLattice returns.
void drawReferenceLattice(ReferenceCanvas& canvas, ReferenceArithmetic arithmetic) {
  drawIn(canvas, arithmetic, []<typename LD>(ReferenceCanvas& c) { Rendition<LD>::lattice(c); });
}

std::vector<Plot> referenceLattice(ReferenceArithmetic arithmetic) {
  return trace(arithmetic, []<typename LD>(ReferenceCanvas& t) { Rendition<LD>::lattice(t); });
}

}  // namespace lattice::testing
