// The web page's side of the paced keyboard (display/paced_keyboard.h). It keeps the pace: when it
// is time (at a number of frames a second, or at each refresh of the display), it shows the
// picture and hands the page back to the browser (Emscripten's Asyncify suspends the program
// inside the page's sleep and resumes it from the browser's event loop), so the program's main
// loop stays a loop that never returns. Paused, it hands the page back until a key is pressed (or
// the page asks the program to end), and out of sight the page's sleep lasts until it is in sight
// again: the program takes no time at all meanwhile. The page wakes the program when it asks it
// to end, which is the program's quit. The page is told when the animation stops and goes on: a
// poll with nothing drawn since the one before is the paused program's (or one whose frames draw
// nothing, which looks the same).
//
//   PagePace pace(device, paceSetting);
//   PacedKeyboard keyboard(screen, pace);
#pragma once

#include "display/keystroke_buffer.h"
#include "display/pace.h"
#include "display/paced_keyboard.h"
#include "display/pacing.h"
#include "screens/web/canvas_device.h"
#include "screens/web/page_pacer.h"

namespace velmora {

class PagePace : public PacedScreen {
 public:
  PagePace(CanvasDevice& device, PaceSetting pace);

  void keepPace(bool drew, Clock::time_point deadline, KeystrokeBuffer& keys) override;
  // A wait for a key lasts, whatever the deadline, until a key is pressed or the page asks the
  // program to end: the page wakes the program for both.
  bool takeEvents(Clock::time_point deadline, bool untilKey, KeystrokeBuffer& keys) override;
  // The picture is shown whenever the page is handed back to the browser.
  void showFrame() override {}
  bool quitRequested() const override;

 private:
  void tellPaused(bool paused);
  // After a frame: hands the page back until it is time for the next one.
  void awaitFrameTime();
  void yieldToPage(double ms);
  // Shows the picture and waits for a key press, unless one waits already.
  void awaitKeyPress(KeystrokeBuffer& keys);
  static void takeKeyPresses(KeystrokeBuffer& keys);

  CanvasDevice& device_;
  PagePacer pacer_;
  bool framePerRefresh_;  // instead of the pacer's frames a second
  bool paused_ = false;   // as the page was last told
};

}  // namespace velmora
