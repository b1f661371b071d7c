// The launcher's icon, for the window itself: the 64 x 64 icon of the hicolor theme as RGBA bytes
// (red, green, blue, alpha; rows top to bottom), made from it at build time.
#pragma once

namespace velmora {

inline constexpr int kWindowIconSize = 64;
extern const unsigned char kWindowIcon[kWindowIconSize * kWindowIconSize * 4];

}  // namespace velmora
