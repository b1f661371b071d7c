// The settings record: every setting and every piece of animation state of the program.
//
// The driver makes one record at start-up, fills it with `setDefaults`, lets the settings reader
// overwrite fields from the settings file, and the animation reads and updates it every frame.
// Every field is a single-precision value; fields are read and written directly, with no checks,
// so nothing stops MINRAD from exceeding MAXRAD or a delta from being 0 or negative.
//
// Truth values are numbers: TRUE is -1 and FALSE is 0, and a flag counts as set when it is not 0.
#pragma once

namespace velmora {

inline constexpr float TRUE = -1.0f;
inline constexpr float FALSE = 0.0f;

struct Settings {
  float LON = FALSE;            // draw the horizontal bar each frame
  float CON = FALSE;            // draw the circle each frame
  float BKGNDLINES = FALSE;     // draw the 320 background lines once at start-up
  float X = 0;                  // the figure's centre, in pixels from the left
  float Y = 0;                  // ... and from the top
  float RADIUS = 0;             // the circle's radius, and the bar's length
  float COLOR = 0;              // the colour value; rounded, it is the attribute drawn
  float PALSTART = 0;           // the colour table element that the next rotation step loads first
  float DELTAX = 0;             // change of X per frame
  float DELTAY = 0;             // change of Y per frame
  float DELTAC = 0;             // change of COLOR per frame
  float DELTAR = 0;             // change of RADIUS per frame
  float DELTAP = 0;             // change of PALSTART per frame while the palette rotates
  float MAXRAD = 0;             // upper bound of RADIUS
  float MINRAD = 0;             // lower bound of RADIUS
  float PON = FALSE;            // draw a single point at the centre each frame
  float ROTATECOLORS = FALSE;   // rotate the palette through the colour table every frame
  float DEFAULTCOLORS = FALSE;  // keep the display's default palette
  float PAUSED = FALSE;         // the animation is paused; Tab toggles it
  float COLORLIMIT = 0;         // upper bound of COLOR: 256, or 576 with the extended table
  float ERRFLAG = FALSE;        // the settings file could not be opened

  // The frame step's trial position, radius and colour, recomputed every frame.
  float NX = 0;
  float NY = 0;
  float NR = 0;
  float NC = 0;
};

// Assigns the program's defaults, in this order: LON, CON and BKGNDLINES on; the figure at (0, 0)
// with radius 11 and colour 1; PALSTART 0; it moves by 1 in x and y, 0.07 in colour and 1 in
// radius per frame, and 1 in PALSTART; the radius stays within 5...75. Other fields are untouched.
void setDefaults(Settings& settings);

}  // namespace velmora
