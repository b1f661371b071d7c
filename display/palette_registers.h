// Loading all 256 palette registers at once, for the usual load: a table window that holds only
// palette values (no -1, nothing invalid), as every load from the program's colour table does.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "display/screen.h"

namespace velmora {

// When every value is a palette value, red + 256 green + 65536 blue with 6-bit channels (so none
// of them is -1), gives register i the channels of values[i] for every i and returns true.
// Otherwise it changes nothing and returns false. Uses the vector instructions the processor has.
bool loadAllRegisters(std::span<const std::int32_t, kPaletteSize> values,
                      std::array<Rgb, kPaletteSize>& palette);

// The same, one value at a time, as on a processor without those instructions.
bool loadAllRegistersOneByOne(std::span<const std::int32_t, kPaletteSize> values,
                              std::array<Rgb, kPaletteSize>& palette);

}  // namespace velmora
