// What a screen technology provides to the display services: the 256-colour mode itself. A device
// shows the `Screen` model it was given; it never draws.
#pragma once

namespace velmora {

class VideoDevice {
 public:
  virtual ~VideoDevice() = default;

  // Switches to the 320 x 200, 256-colour mode; false, with nothing changed, when there is none.
  virtual bool enterMode() = 0;
  // Gives back the mode that was active before `enterMode`.
  virtual void leaveMode() = 0;
};

}  // namespace velmora
