// The picture: the background lines, drawn once, and the moving figure -- a circle, a horizontal
// bar as long as the radius and a point, sharing one centre and one colour -- advanced and drawn
// once per frame. Nothing is ever erased: the picture is the trail of every frame.
#pragma once

#include "display/display.h"
#include "settings/settings.h"

namespace velmora {

// When BKGNDLINES is set: the 320 vertical lines x = 0...319, each in attribute x (attributes
// above 255 wrap to their low 8 bits).
void drawBackground(const Settings& settings, Display& display);

// Moves the figure one step, bouncing off the screen edges and the radius bounds and wrapping the
// colour to 0 past COLORLIMIT, then draws the point, the bar and the circle that are switched on.
void frameStep(Settings& settings, Display& display);

}  // namespace velmora
