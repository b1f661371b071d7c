// The 256-colour mode on a web page's canvas. The canvas holds 320 x 200 pixels and the page
// stretches it to 4:3; the palette is applied each time the picture is shown, so a palette change
// shows on the next picture.
#pragma once

#include <cstdint>
#include <vector>

#include "display/screen.h"
#include "display/video_device.h"

namespace velmora {

class CanvasDevice : public VideoDevice {
 public:
  explicit CanvasDevice(const Screen& screen);

  bool enterMode() override;
  void leaveMode() override;

  // Puts the screen model on the canvas, if it changed since it was last shown.
  void show();

 private:
  const Screen& screen_;
  std::vector<std::uint32_t> rgba_;
  std::uint64_t shownRevision_ = 0;
  bool modeActive_ = false;
};

}  // namespace velmora
