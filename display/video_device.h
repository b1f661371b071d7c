// What a screen technology provides to the display services: the 256-colour mode itself. A device
// shows the `Screen` model it was given; it never draws.
#pragma once

#include <optional>

namespace velmora {

// Where the text screen's cursor stands: its column (0 is the first) in rows of `columns`.
struct TextCursor {
  int column;
  int columns;
};

class VideoDevice {
 public:
  virtual ~VideoDevice() = default;

  // Switches to the 320 x 200, 256-colour mode; false, with nothing changed, when there is none.
  virtual bool enterMode() = 0;
  // Gives back the mode that was active before `enterMode`.
  virtual void leaveMode() = 0;
  // The cursor of the text screen that the program's text goes to, outside the mode, where the
  // device can tell (as a terminal can be asked); nothing where it cannot, and the display then
  // counts the columns itself.
  virtual std::optional<TextCursor> textCursor() { return std::nullopt; }
};

}  // namespace velmora
