#include "animation/colour_table.h"

#include "common/numbers.h"

namespace velmora {
namespace {

// Channel weights of the palette value: red, yellow (red and green), green, blue.
constexpr float kRed = 1;
constexpr float kYellow = 256 + 1;
constexpr float kGreen = 256;
constexpr float kBlue = 65536;

// A ramp of 64 elements: step i (0...63) writes i times the colour's weight to element
// `first + i` when it rises, or to element `first + 63 - i` when it falls, so that a falling
// ramp starts at its brightest.
struct Ramp {
  float first;
  bool rising;
  float weight;
};

constexpr std::array<Ramp, 4> kFirstCycle{{
    {1, true, kRed},
    {65, false, kYellow},
    {129, true, kGreen},
    {193, false, kBlue},
}};

constexpr std::array<Ramp, 5> kShiftedCopy{{
    {257, true, kRed},
    {321, false, kYellow},
    {385, true, kGreen},
    {449, false, kBlue},
    {513, true, kRed},
}};

void fillRamp(PalTable& table, const Ramp& ramp) {
  for (float i = 0; i <= 63; i = store(Real{i} + 1, Site::kColourTable)) {
    const Real element = ramp.rising ? Real{ramp.first} + i : Real{ramp.first} + 63 - i;
    const std::int32_t index = toInt32(element, Site::kColourTable);
    table[static_cast<std::size_t>(index)] = toInt32(Real{ramp.weight} * i, Site::kColourTable);
  }
}

}  // namespace

void buildColourTable(Settings& s, PalTable& table, Display& display) {
  for (const Ramp& ramp : kFirstCycle) fillRamp(table, ramp);
  if (s.COLORLIMIT != 256) {
    for (const Ramp& ramp : kShiftedCopy) fillRamp(table, ramp);
    s.COLORLIMIT = 576;
  }
  display.loadPalette(table, 0);
}

void rotationStep(Settings& s, const PalTable& table, Display& display) {
  display.loadPalette(table, toInt32(s.PALSTART, Site::kRotation));
  if (Real{s.PALSTART} + s.DELTAP > 256) s.PALSTART = 0;
  s.PALSTART = store(Real{s.PALSTART} + s.DELTAP, Site::kRotation);
}

}  // namespace velmora
