// The animation in the terminal the program runs in: the 256-colour mode as the terminal's
// alternate screen, showing the `Screen` model in its 4:3 frame in character cells
// (cell_picture.h).
//
//   Screen screen;
//   TerminalScreen device(screen, options);
//   Display display(screen, device, device.text());   // enterMode takes the terminal
//   ... device.refresh() from the keyboard poll ...
//
// Pictures are made of character cells, or of pixels when the terminal takes sixel or kitty
// graphics: VELMORA_TERMINAL_MODE says which, or else the terminal is asked (terminal_query.h).
// Cells take the colours the terminal has (terminal_colours.h). At most kMostColumns x kMostRows
// cells in the middle of the terminal are drawn, whatever size it reports; the rest stays black.
//
// Entering the mode fails, with the terminal untouched, when standard input or output is not a
// terminal, or a terminal that cannot draw the picture. Entering it puts the terminal in raw input
// mode (no echo, no signals from keys: Ctrl+C is a keystroke as on a PC), switches to the
// alternate screen, hides the cursor and turns line wrap off; leaving it gives all of that back as
// it was, as does the destructor, as does the end that a quit signal forces (quit_signals.h), and
// as does a stop (SIGTSTP), after which SIGCONT takes the terminal again and paints it anew.
//
// Output goes through a non-blocking descriptor of its own: a refresh writes what it can and keeps
// the rest, and while bytes of one picture still wait, newer pictures are not made -- the terminal
// gets the latest picture when it has taken the last, and the animation keeps its pace. A picture
// is made only when the model changed or the terminal changed size (SIGWINCH). After a change of
// size the whole picture is written; otherwise only the cells that differ from what the terminal
// shows. When the terminal is given back, the part of the picture it has not taken is dropped, a
// sequence or image begun being ended first (output_cut.h), so that the give-back comes at once.
//
// The text the program writes (its standard output) is held while the mode is active, since it
// would land in the picture, and written once the terminal is given back.
#pragma once

#include <termios.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "display/screen.h"
#include "display/text_sink.h"
#include "display/video_device.h"
#include "environment/terminal_options.h"
#include "screens/terminal/cell_picture.h"
#include "screens/terminal/pixel_picture.h"

namespace velmora {

// Standard output, held back while the terminal shows the picture, else passed to `write`.
class HeldText : public TextSink {
 public:
  explicit HeldText(std::function<void(std::string_view)> write) : write_(std::move(write)) {}
  void hold() { holding_ = true; }
  // What was held, for the caller to write; everything is passed on from now.
  std::string release();

 protected:
  void take(std::string_view bytes) override;

 private:
  std::function<void(std::string_view)> write_;
  bool holding_ = false;
  std::string held_;
};

class TerminalScreen : public VideoDevice {
 public:
  TerminalScreen(const Screen& screen, const TerminalOptions& options);
  ~TerminalScreen() override;
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  bool enterMode() override;
  void leaveMode() override;

  // The program's text output, for the display services.
  std::ostream& text() { return text_; }

  // Writes waiting bytes, then shows the picture if the model or the terminal's size changed and
  // the terminal took everything written before.
  void refresh();
  // Gives the screen back to the shell (alternate screen left, cursor shown, colours reset) while
  // input stays raw, and writes the held text: for a report that waits for a key.
  void leavePicture();
  // While bytes of a picture wait for the terminal: the descriptor to wait on until it takes more,
  // and the write of what it takes.
  bool writing() const { return waitingFrom_ < waiting_.size(); }
  int output() const { return output_; }
  void writeMore() { flush(); }
  // True from entering the mode until leaving it: the terminal's input is ours, and raw.
  bool ownsTerminal() const { return savedInput_.has_value(); }
  // True once the terminal is gone: it hung up, or reading or writing it failed.
  bool closed() const { return closed_; }
  void noteClosed() { closed_ = true; }
  // The keys typed while the terminal was asked what it takes, once.
  std::string takeTypedAhead() { return std::exchange(typedAhead_, {}); }

 private:
  void takeInput(const termios& shells);
  void armForcedEnd();
  void giveInputBack();
  void showPicture();
  void writeText(std::string_view bytes);
  void dropUnsentPicture();
  void suspend();
  void measure();
  void paint();
  void flush();
  void writeAll(std::string_view bytes);

  const Screen& screen_;
  const TerminalOptions options_;
  HeldText held_{[this](std::string_view bytes) { writeText(bytes); }};
  std::ostream text_{&held_};
  std::optional<termios> savedInput_;  // set while the terminal is ours
  bool showingPicture_ = false;
  int output_ = -1;  // our own non-blocking descriptor of the terminal
  ChafaPointer<ChafaTermInfo> terminal_;
  TerminalMode mode_ = TerminalMode::kSymbols;
  std::optional<CellPicture> picture_;  // in symbols mode
  std::optional<PixelPicture> pixels_;  // in sixel or kitty mode
  int cellWidth_ = 0;                   // a cell's pixels, in the pixel modes
  int cellHeight_ = 0;
  CellWriter writer_;
  CellFrame frame_;
  std::vector<Cell> cells_;
  std::string typedAhead_;
  std::string waiting_;  // bytes the terminal did not take yet
  std::size_t waitingFrom_ = 0;
  std::uint64_t shownRevision_ = 0;
  bool damaged_ = true;  // the whole picture needs writing
  bool closed_ = false;
};

}  // namespace velmora
