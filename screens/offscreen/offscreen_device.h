// A screen that nobody sees: the 256-colour mode is always there, and the `Screen` model is the
// whole picture. Used by velmora-render and by the tests.
#pragma once

#include "display/video_device.h"

namespace velmora {

class OffscreenDevice : public VideoDevice {
 public:
  bool enterMode() override {
    ++entered_;
    return true;
  }
  void leaveMode() override { ++left_; }

  int timesEntered() const { return entered_; }
  int timesLeft() const { return left_; }

 private:
  int entered_ = 0;
  int left_ = 0;
};

}  // namespace velmora
