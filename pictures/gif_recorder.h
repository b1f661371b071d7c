// An animated GIF of the screen model, written as the screens arrive, so that memory stays the
// same however long the animation runs.
//
//   GifRecorder gif("run.gif", 60);   // a clock of 60 ticks a second
//   gif.add(screen, 4);               // the screen as it stands from tick 4 on
//   gif.add(screen, 8);
//   gif.finish(12);                   // the last screen lasts until tick 12; "run.gif" appears
//
// The GIF loops for ever and shows each screen exactly: every pixel in the colour its palette
// register gives it, 6-bit levels as round(v * 255 / 63). The first frame is the whole screen, with
// the palette it has as the global colour table; each later frame only the rectangle around the
// pixels whose colour changed, drawn over what is shown ("do not dispose"), the unchanged pixels
// inside it transparent when an index is free for it. A frame takes the colours its changed pixels
// show from the global colour table where that holds them all and a table of its own would not
// make it smaller, else from a local table of just those colours (and a free index for the
// transparent pixels), as small as a GIF table can be, so that its pixels take the fewest bits. A
// screen that looks like the one before it adds no frame: that one is shown longer. Delays are GIF
// hundredths of a second, rounded at each screen's own tick so that rounding never adds up.
//
// At a scale above 0 (see picture_scale.h) the GIF is the enlarged picture of square pixels, each
// frame's rectangle enlarged with it.
//
// The file is an OutputFile, opened by the constructor and put in place by `finish`; a recorder
// destroyed before that, or a failure, leaves the target as it was. Failures throw
// std::runtime_error with a message naming the file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "display/screen.h"
#include "pictures/lzw_encoder.h"
#include "pictures/output_file.h"
#include "pictures/picture_scale.h"

struct GifFileType;
struct ColorMapObject;

namespace velmora {

// Colours (24-bit keys of their levels), each with a number, looked up by binary search.
class ColourIndex {
 public:
  void clear() { entries_.clear(); }
  void add(int key, int number) { entries_.push_back({key, number}); }
  // Sorts by colour, keeping one entry of each colour: the one added first.
  void sort();
  // The number of the colour, or -1.
  int find(int key) const;
  // Where the colour stands among the distinct colours, or -1.
  int rank(int key) const;
  const std::vector<std::pair<int, int>>& entries() const { return entries_; }

 private:
  std::vector<std::pair<int, int>> entries_;
};

class GifRecorder {
 public:
  GifRecorder(const std::string& path, std::uint32_t ticksPerSecond,
              const PictureScale& scale = PictureScale());
  GifRecorder(const GifRecorder&) = delete;
  GifRecorder& operator=(const GifRecorder&) = delete;
  ~GifRecorder();

  // The screen as it stands from `tick` on; ticks only grow.
  void add(const Screen& screen, std::uint64_t tick);

  // Shows the last screen until `endTick`, completes the file and gives it its name. Needs a
  // screen.
  void finish(std::uint64_t endTick);

  const std::string& temporaryPath() const { return file_.temporaryPath(); }

 private:
  // Columns left...right - 1 of rows top...bottom - 1.
  struct Rectangle {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left; }
  };
  // The next frame to write, held until its delay is known.
  struct Frame {
    Rectangle area;
    std::vector<std::uint8_t> pixels;         // area's rows, each left to right
    std::array<Rgb, kPaletteSize> colours{};  // the local colour table
    int colourCount = 0;                      // its size, a power of 2; 0 for the global table
    int transparent = -1;                     // the transparent index, or -1
    std::uint64_t tick = 0;
  };

  // The colours of the palette registers, 24-bit keys of their levels: the screen's and those
  // of what the GIF shows.
  struct Colours {
    std::array<int, kPaletteSize> now;
    std::array<int, kPaletteSize> shown;
    // Whether a pixel of the screen shows another colour than the GIF does there.
    bool differ(std::uint8_t attribute, std::uint8_t shownAttribute) const {
      return now[attribute] != shown[shownAttribute];
    }
  };

  void start(const Screen& screen);
  Rectangle changedArea(const Screen& screen, const Colours& colours) const;
  Colours coloursOf(const Screen& screen) const;
  void encode(const Screen& screen, const Colours& colours, const Rectangle& area, bool whole,
              std::uint64_t tick);
  void chooseColours(const Screen& screen, const std::array<bool, kPaletteSize>& used, bool whole);
  bool globalColours(const Screen& screen, const std::array<bool, kPaletteSize>& used);
  void localColours(const Screen& screen, const std::array<bool, kPaletteSize>& used);
  void writePending(std::uint64_t untilTick);
  void putFrame(const Frame& frame, int delay);
  void putHold(int delay);
  void putImage(const Rectangle& area, const ColorMapObject* table, const std::uint8_t* pixels);
  void putControl(int delay, int transparent);
  void putLoop();
  std::uint64_t hundredths(std::uint64_t tick) const;
  void check(int result);
  [[noreturn]] void fail(int gifError) const;
  // giflib's output function: writes to `file_` and keeps the reason of a write that failed.
  static int writeBytes(GifFileType* gif, const unsigned char* bytes, int length);

  OutputFile file_;
  GifFileType* gif_ = nullptr;
  int writeError_ = 0;  // errno of the write that failed, or 0
  std::uint32_t ticksPerSecond_;
  PictureScale scale_;
  std::vector<std::uint8_t> picture_;  // the picture's pixels of the frame being written
  Screen shown_;                       // what the GIF shows once the pending frame is drawn
  Frame pending_;
  bool hasPending_ = false;
  std::vector<std::uint32_t> unchanged_;  // where the pending frame's unchanged pixels are
  // For each attribute, the index of its colour in the pending frame's table.
  std::array<std::uint8_t, kPaletteSize> indexOf_{};
  // The colours of the global table, each with its first index; and those of the local table
  // being made, each with an attribute that shows it.
  ColourIndex globalIndex_;
  ColourIndex localIndex_;
  LzwEncoder lzw_;
  std::vector<std::uint8_t> codes_;  // the compressed pixels of the image being written
};

}  // namespace velmora
