#include "screens/web/canvas_device.h"

#include <array>

#include "screens/web/page_bridge.h"

namespace velmora {
namespace {

// A palette register as the canvas's bytes red, green, blue and an opaque alpha, in the order
// they lie in memory.
std::uint32_t canvasColour(const Rgb& rgb) {
  const ShownColour shown = shownColour(rgb);
  return shown.r | (std::uint32_t{shown.g} << 8) | (std::uint32_t{shown.b} << 16) | 0xFF00'0000u;
}

}  // namespace

CanvasDevice::CanvasDevice(const Screen& screen) : screen_(screen), rgba_(screen.pixels.size()) {}

bool CanvasDevice::enterMode() {
  modeActive_ = velmora_page_enter_mode() != 0;
  return modeActive_;
}

void CanvasDevice::leaveMode() {
  modeActive_ = false;
  velmora_page_leave_mode();
}

void CanvasDevice::show() {
  if (!modeActive_ || shownRevision_ == screen_.revision) return;
  std::array<std::uint32_t, kPaletteSize> colours;
  for (int i = 0; i < kPaletteSize; ++i) colours[i] = canvasColour(screen_.palette[i]);
  for (std::size_t i = 0; i < rgba_.size(); ++i) rgba_[i] = colours[screen_.pixels[i]];
  velmora_page_show(rgba_.data());
  shownRevision_ = screen_.revision;
}

}  // namespace velmora
