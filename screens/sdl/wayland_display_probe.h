// Whether the Wayland compositor that WAYLAND_DISPLAY names (or wayland-0 in XDG_RUNTIME_DIR)
// answers. SDL's Wayland driver waits for ever on a compositor that accepts the connection and
// never answers, so the real screen asks first, on a connection of its own, as it asks an X server
// (x_display_probe.h).
//
//   if (!waylandDisplayAnswers(kDisplayPatience)) ...   // no compositor
#pragma once

#include <chrono>

namespace velmora {

// True when the compositor answers a round trip within `patience`; false when there is none, it
// fails the connection or it takes longer.
bool waylandDisplayAnswers(std::chrono::milliseconds patience);

}  // namespace velmora
