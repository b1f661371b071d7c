/*
 * Writes straight into the caller's record, so it must run before a settings file is applied, not
 * after.
 */
#include "settings/settings.h"

namespace velmora {

void setDefaults(Settings& s) {
  s.LON = TRUE;
  s.CON = TRUE;
  s.BKGNDLINES = TRUE;
  s.X = 0;
  s.Y = 0;
  s.RADIUS = 11;
  s.COLOR = 1;
  s.PALSTART = 0;
  s.DELTAX = 1;
  s.DELTAY = 1;
  s.DELTAC = 0.07f;  // the single-precision value nearest to 0.07
  s.DELTAR = 1;
  s.DELTAP = 1;
  s.MAXRAD = 75;
  s.MINRAD = 5;
}

}  // namespace velmora
