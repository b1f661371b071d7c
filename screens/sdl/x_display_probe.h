// Whether the X server that DISPLAY names answers. SDL's X11 driver waits for ever on a server
// that accepts the connection and never answers (a silent listener on the X socket or on TCP, a
// stopped server), so the real screen asks first, on a connection of its own that it can give up.
//
//   if (!xDisplayAnswers(kDisplayPatience)) return false;   // no display
#pragma once

#include <chrono>

namespace velmora {

// How long a display has to answer before it counts as none.
inline constexpr std::chrono::seconds kDisplayPatience(10);

// True when a connection to the X server opens within `patience`; false when it fails or takes
// longer, in which case the attempt is left behind, waiting on its own.
bool xDisplayAnswers(std::chrono::milliseconds patience);

}  // namespace velmora
