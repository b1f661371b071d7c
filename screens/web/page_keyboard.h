// The keyboard of a web page. A poll keeps the pace: when it is time (at a number of frames a
// second, or at each refresh of the display), it shows the picture and hands the page back to the
// browser (Emscripten's Asyncify suspends the program inside the page's sleep and resumes it from
// the browser's event loop), so the program's main loop stays a loop that never returns. Paused, a
// poll hands the page back until a key is pressed (or the page asks the program to end), and out
// of sight the page's sleep lasts until it is in sight again: the program takes no time at all
// meanwhile. Key presses wait in a PC's buffer of 15 keystrokes. When the page asks the program to
// end, every poll gives Space. The page is told when the animation stops and goes on: a poll with
// nothing drawn since the one before is the paused program's (or one whose frames draw nothing,
// which looks the same).
#pragma once

#include <cstdint>
#include <string>

#include "display/keyboard.h"
#include "display/keystroke_buffer.h"
#include "display/pace.h"
#include "display/screen.h"
#include "screens/web/canvas_device.h"
#include "screens/web/page_pacer.h"

namespace velmora {

class PageKeyboard : public Keyboard {
 public:
  PageKeyboard(const Screen& screen, CanvasDevice& device, PaceSetting pace);

  std::string poll() override;
  void awaitAnyKey() override;

 private:
  // After a frame: hands the page back until it is time for the next one.
  void keepPace();
  void yieldToPage(double ms);
  // Shows the picture and waits for a key press, unless one waits already.
  void awaitKeyPress();
  void takeKeyPresses();

  const Screen& screen_;
  CanvasDevice& device_;
  PagePacer pacer_;
  bool framePerRefresh_;  // instead of the pacer's frames a second
  std::uint64_t polledRevision_;
  bool paused_ = false;  // as the page was last told
  KeystrokeBuffer buffer_;
};

}  // namespace velmora
