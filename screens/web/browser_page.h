// Everything the program runs on in a web page: the canvas, the page's keys at the pace that the
// address's ?fps= sets, and the output box as standard output.
//
//   BrowserPage page;
//   Display display(page.screen(), page.device(), page.output());
//   Platform platform{display, page.keyboard(), tail, true};
//   page.announceEnd(Program(platform).run());
#pragma once

#include <ostream>

#include "display/paced_keyboard.h"
#include "display/screen.h"
#include "screens/web/canvas_device.h"
#include "screens/web/page_output.h"
#include "screens/web/page_pace.h"

namespace velmora {

class BrowserPage {
 public:
  BrowserPage();

  Screen& screen() { return screen_; }
  VideoDevice& device() { return device_; }
  Keyboard& keyboard() { return keyboard_; }
  std::ostream& output() { return output_; }

  // Tells the page that the program has ended, so that it can offer to run it again.
  void announceEnd(int exitCode);

 private:
  Screen screen_;
  CanvasDevice device_{screen_};
  PagePace pace_;
  PacedKeyboard keyboard_{screen_, pace_};
  PageOutput output_;
};

}  // namespace velmora
