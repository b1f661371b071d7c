#include "animation/figure.h"

#include "common/numbers.h"

namespace velmora {
namespace {

constexpr float kRightmost = 319;
constexpr float kBottom = 199;

// The trial values: where the figure would be if every quantity took its step.
void trialStep(Settings& s) {
  s.NX = store(Real{s.X} + s.DELTAX, Site::kFrameStep);
  s.NY = store(Real{s.Y} + s.DELTAY, Site::kFrameStep);
  s.NR = store(Real{s.RADIUS} + s.DELTAR, Site::kFrameStep);
  s.NC = store(Real{s.COLOR} + s.DELTAC, Site::kFrameStep);
}

// A quantity whose trial value leaves its bounds turns round. The move that follows steps back
// from the old value rather than onto the failed trial, so a figure that starts outside its
// bounds jumps between two values for ever; that is how the program has always behaved.
void bounce(Settings& s) {
  if (s.NX > kRightmost || s.NX < 0) s.DELTAX = -s.DELTAX;
  if (s.NY > kBottom || s.NY < 0) s.DELTAY = -s.DELTAY;
  if (s.NR > s.MAXRAD || s.NR < s.MINRAD) s.DELTAR = -s.DELTAR;
  if (s.NC > s.COLORLIMIT || s.NC < 0) s.COLOR = 0;
}

void move(Settings& s) {
  s.COLOR = store(Real{s.COLOR} + s.DELTAC, Site::kFrameStep);
  s.X = store(Real{s.X} + s.DELTAX, Site::kFrameStep);
  s.Y = store(Real{s.Y} + s.DELTAY, Site::kFrameStep);
  s.RADIUS = store(Real{s.RADIUS} + s.DELTAR, Site::kFrameStep);
}

void drawFigure(const Settings& s, Display& display) {
  const std::int16_t colour = toInt16(s.COLOR, Site::kFrameStep);
  if (s.PON != 0) display.point(s.X, s.Y, colour);
  if (s.LON != 0) {
    const float left = store(Real{s.X} - Real{s.RADIUS} / 2, Site::kFrameStep);
    const float right = store(Real{s.X} + Real{s.RADIUS} / 2, Site::kFrameStep);
    display.line(left, s.Y, right, s.Y, colour);
  }
  if (s.CON != 0) display.circle(s.X, s.Y, s.RADIUS, colour);
}

}  // namespace

void drawBackground(const Settings& s, Display& display) {
  if (s.BKGNDLINES == FALSE) return;
  for (float i = 0; i <= kRightmost; i = store(Real{i} + 1, Site::kBackground)) {
    // The lower end lies one row below the screen; the display clips it.
    display.line(i, 0, i, 200, toInt16(i, Site::kBackground));
  }
}

void frameStep(Settings& s, Display& display) {
  trialStep(s);
  bounce(s);
  move(s);
  drawFigure(s, display);
}

}  // namespace velmora
