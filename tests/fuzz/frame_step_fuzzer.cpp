// Fuzz target: any settings record of finite values, run for up to a few hundred frames.
//
// The run starts up as the program does (the colour limit, the 256-colour mode, the colour table
// unless DEFAULTCOLORS, the background) and then takes frame steps, each followed by a rotation
// step while ROTATECOLORS is set. Every run ends in a picture or in one of the failures the
// animation can raise. A frame step changes pixels only to the frame's colour and never the
// palette; a rotation step loads the palette from the table's window and touches no pixel.
#include <memory>
#include <sstream>

#include "animation/colour_table.h"
#include "animation/figure.h"
#include "screens/offscreen/offscreen_device.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/screen_changes.h"

namespace velmora {
namespace {

using fuzz::is;
using fuzz::require;

constexpr int kMaxFrames = 300;

Settings settingsFrom(FuzzedDataProvider& input) {
  Settings s;
  for (float* field : {&s.LON,
                       &s.CON,
                       &s.BKGNDLINES,
                       &s.X,
                       &s.Y,
                       &s.RADIUS,
                       &s.COLOR,
                       &s.PALSTART,
                       &s.DELTAX,
                       &s.DELTAY,
                       &s.DELTAC,
                       &s.DELTAR,
                       &s.DELTAP,
                       &s.MAXRAD,
                       &s.MINRAD,
                       &s.PON,
                       &s.ROTATECOLORS,
                       &s.DEFAULTCOLORS,
                       &s.PAUSED,
                       &s.COLORLIMIT,
                       &s.ERRFLAG,
                       &s.NX,
                       &s.NY,
                       &s.NR,
                       &s.NC}) {
    *field = fuzz::finiteFloat(input);
  }
  return s;
}

// The failures a run may end in: a value stored or rounded out of range in the frame step, the
// rotation step or a drawing, a bad radius or colour for the circle, a palette window outside
// the colour table.
bool isAnimationFailure(const Failure& failure) {
  using enum ErrorCode;
  return is(failure, kOverflow, Site::kFrameStep) || is(failure, kOverflow, Site::kRotation) ||
         is(failure, kOverflow, Site::kPoint) || is(failure, kOverflow, Site::kLine) ||
         is(failure, kOverflow, Site::kCircle) ||
         is(failure, kIllegalFunctionCall, Site::kCircle) ||
         is(failure, kSubscriptOutOfRange, Site::kLoadPalette) ||
         is(failure, kIllegalFunctionCall, Site::kLoadPalette);
}

class Run {
 public:
  explicit Run(const Settings& settings) : s_(settings) {}

  void startUp() {
    if (s_.ROTATECOLORS == FALSE) s_.COLORLIMIT = 256;
    display_.enterMode();
    if (s_.DEFAULTCOLORS == 0) buildColourTable(s_, table_, display_);
    drawBackground(s_, display_);
  }

  void frame() {
    *before_ = *screen_;
    frameStep(s_, display_);
    requireFrameDrawn();
    if (s_.ROTATECOLORS == FALSE) return;
    const float start = s_.PALSTART;
    *before_ = *screen_;
    rotationStep(s_, table_, display_);
    requirePaletteFrom(static_cast<std::size_t>(std::nearbyint(start)));
  }

 private:
  // Only the figure's colour: the attribute for the point, and for the bar and the circle,
  // which draw -1 as 15.
  void requireFrameDrawn() {
    require(screen_->palette == before_->palette, "a frame step changed the palette");
    const auto colour = static_cast<std::int16_t>(std::nearbyint(s_.COLOR));
    const auto point = static_cast<std::uint8_t>(colour);
    const auto outline = static_cast<std::uint8_t>(colour == -1 ? 15 : colour);
    for (const auto [x, y] : fuzz::changedPixels(*before_, *screen_)) {
      const std::uint8_t now = screen_->at(x, y);
      require(now == point || now == outline, "a frame drew in another colour");
    }
  }

  void requirePaletteFrom(std::size_t k) {
    require(screen_->pixels == before_->pixels, "a rotation step changed pixels");
    for (int i = 0; i < kPaletteSize; ++i) {
      const std::int32_t value = table_[k + static_cast<std::size_t>(i)];
      const Rgb wanted{static_cast<std::uint8_t>(value & 0x3F),
                       static_cast<std::uint8_t>(value >> 8 & 0x3F),
                       static_cast<std::uint8_t>(value >> 16 & 0x3F)};
      require(screen_->palette[i] == wanted, "a rotation step loaded the wrong window");
    }
  }

  Settings s_;
  PalTable table_{};
  std::unique_ptr<Screen> screen_ = std::make_unique<Screen>();
  std::unique_ptr<Screen> before_ = std::make_unique<Screen>();
  OffscreenDevice device_;
  std::ostringstream text_;
  Display display_{*screen_, device_, text_};
};

}  // namespace
}  // namespace velmora

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const int frames = input.ConsumeIntegralInRange<int>(1, velmora::kMaxFrames);
  velmora::Run run(velmora::settingsFrom(input));
  try {
    run.startUp();
    for (int i = 0; i < frames; ++i) run.frame();
  } catch (const velmora::Failure& failure) {
    velmora::fuzz::require(velmora::isAnimationFailure(failure), "a run failed unexpectedly");
  }
  return 0;
}
