// The whole-palette load, with the processor's vector instructions and one value at a time: both
// give every register the channels of its value without touching what lies around the palette,
// and both leave every register alone for a window that holds anything but palette values.
#include <gtest/gtest.h>

#include <climits>

#include "display/palette_registers.h"

namespace velmora {
namespace {

using Values = std::array<std::int32_t, kPaletteSize>;
using Loader = bool (*)(std::span<const std::int32_t, kPaletteSize>,
                        std::array<Rgb, kPaletteSize>&);

// Channels that differ from register to register and from one another.
Rgb channelsOf(int i) {
  return {static_cast<std::uint8_t>(i % 64), static_cast<std::uint8_t>((5 * i + 7) % 64),
          static_cast<std::uint8_t>((11 * i + 3) % 64)};
}

class PaletteRegisters : public ::testing::TestWithParam<Loader> {};

TEST_P(PaletteRegisters, GiveEveryRegisterTheChannelsOfItsValue) {
  Values values;
  for (int i = 0; i < kPaletteSize; ++i) {
    const Rgb rgb = channelsOf(i);
    values[i] = rgb.r + 256 * rgb.g + 65536 * rgb.b;
  }
  Screen screen;
  screen.pixels.fill(0xAA);
  screen.revision = 0x0123456789ABCDEF;
  ASSERT_TRUE(GetParam()(values, screen.palette));
  for (int i = 0; i < kPaletteSize; ++i) EXPECT_EQ(screen.palette[i], channelsOf(i)) << i;
  EXPECT_EQ(screen.pixels.back(), 0xAA);
  EXPECT_EQ(screen.revision, 0x0123456789ABCDEF);  // nothing runs past the last register
}

TEST_P(PaletteRegisters, LeaveEveryRegisterAloneUnlessAllArePaletteValues) {
  const Rgb untouched{1, 2, 3};
  for (const int position : {0, 7, 8, 100, 247, 248, 255}) {
    for (const std::int32_t odd : {-1, -2, 0x40, 0x4000, 0x400000, 0x01000000, INT_MIN}) {
      Values values;
      values.fill(0x3F3F3F);
      values[position] = odd;
      std::array<Rgb, kPaletteSize> palette;
      palette.fill(untouched);
      EXPECT_FALSE(GetParam()(values, palette)) << position << " " << odd;
      for (const Rgb& rgb : palette) ASSERT_EQ(rgb, untouched) << position << " " << odd;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Loaders, PaletteRegisters,
                         ::testing::Values(&loadAllRegisters, &loadAllRegistersOneByOne),
                         [](const auto& info) {
                           return info.param == &loadAllRegisters ? "Fastest" : "OneByOne";
                         });

}  // namespace
}  // namespace velmora
