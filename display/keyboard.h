// The keyboard as the program sees it: a poll that takes one keystroke if one is waiting.
//
// A keystroke is a text: one character for a key with a character code (Tab "\t", Space " ",
// Ctrl-C "\x03"), or two characters, a zero byte and the PC scan code, for a key without one
// (function keys, cursor keys, Alt combinations). Ctrl-Break gives the empty text, as does a poll
// that finds no keystroke.
#pragma once

#include <string>

namespace velmora {

class Keyboard {
 public:
  virtual ~Keyboard() = default;

  // Takes one keystroke, or gives "" when none is waiting. A backend may use the call to show the
  // screen and keep the pace, but the answer never depends on the time it takes.
  virtual std::string poll() = 0;

  // For "Hit any key": a short pause, every pending keystroke discarded, then one key awaited.
  virtual void awaitAnyKey() = 0;
};

}  // namespace velmora
