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
// inside it transparent when an index is free for it (one no changed pixel uses), and with a local
// colour table when the palette differs from the global one. A screen that looks like the one
// before it adds no frame: that one is shown longer. Delays are GIF hundredths of a second, rounded
// at each screen's own tick so that rounding never adds up.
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
#include <vector>

#include "display/screen.h"
#include "pictures/output_file.h"
#include "pictures/picture_scale.h"

struct GifFileType;
struct ColorMapObject;

namespace velmora {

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
    std::vector<std::uint8_t> pixels;  // area's rows, each left to right
    std::array<Rgb, kPaletteSize> colours{};
    bool localColours = false;
    int transparent = -1;  // the transparent index, or -1
    std::uint64_t tick = 0;
  };

  void start(const Screen& screen);
  Rectangle changedArea(const Screen& screen) const;
  bool looksChanged(const Screen& screen, bool samePalette, int index) const;
  void encode(const Screen& screen, const Rectangle& area, bool whole, std::uint64_t tick);
  void writePending(std::uint64_t untilTick);
  void putFrame(const Frame& frame, int delay);
  void putHold(int delay);
  void putImage(const Rectangle& area, const ColorMapObject* table);
  void putLine(const std::uint8_t* pixels, int width);
  void putControl(int delay, int transparent);
  void putLoop();
  std::uint64_t hundredths(std::uint64_t tick) const;
  void check(int result);

  OutputFile file_;
  GifFileType* gif_ = nullptr;
  std::uint32_t ticksPerSecond_;
  PictureScale scale_;
  std::vector<std::uint8_t> line_;  // one picture row of a frame
  std::array<Rgb, kPaletteSize> global_{};
  Screen shown_;  // what the GIF shows once the pending frame is drawn
  Frame pending_;
  bool hasPending_ = false;
  std::vector<std::uint32_t> unchanged_;  // where the pending frame's unchanged pixels are
};

}  // namespace velmora
