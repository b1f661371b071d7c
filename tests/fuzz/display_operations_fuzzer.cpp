// Fuzz target: any sequence of point, line, circle, palette loads and text with any finite
// arguments.
//
// Each operation either draws, changing only the pixels it may and leaving the palette alone, or
// fails with one of its own errors exactly when its arguments call for it, changing nothing. The
// screen model lives on the heap, so AddressSanitizer sees any write before or after it; a write
// past the pixels would land in the palette that follows them, which drawing must not change.
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "display/display.h"
#include "screens/offscreen/offscreen_device.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/screen_changes.h"

namespace velmora {
namespace {

using fuzz::is;
using fuzz::require;

constexpr int kMaxOperations = 48;
constexpr std::size_t kMaxTableSize = 640;
constexpr std::size_t kMaxText = 200;

// A coordinate as the display rounds it, worked out here in double: to nearest, ties to even,
// into the signed 32-bit range (nothing outside it), then its low 16 bits as a signed value.
std::optional<int> screenCoordinate(float value) {
  const double rounded = std::nearbyint(double{value});
  if (rounded < INT32_MIN || rounded > INT32_MAX) return std::nullopt;
  const auto wide = static_cast<std::uint32_t>(static_cast<std::int64_t>(rounded));
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(wide));
}

bool onScreen(int x, int y) { return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight; }

std::uint8_t outlineAttribute(std::int16_t colour) {
  return static_cast<std::uint8_t>(colour == -1 ? 15 : colour);
}

int verticalRadius(int t) { return (213 * t + 128) / 256; }

struct Box {
  int left, top, right, bottom;
};

// Every pixel that the operation changed holds `attribute` and lies within `box`, and nothing but
// pixels changed.
void requireChangesWithin(const Screen& before, const Screen& after, std::uint8_t attribute,
                          Box box) {
  require(after.palette == before.palette, "drawing changed the palette");
  for (const auto [x, y] : fuzz::changedPixels(before, after)) {
    require(after.at(x, y) == attribute, "a pixel got another colour");
    require(x >= box.left && x <= box.right && y >= box.top && y <= box.bottom,
            "a pixel changed outside the shape");
  }
}

void requireDrawn(const Screen& after, int x, int y, std::uint8_t attribute) {
  if (onScreen(x, y)) require(after.at(x, y) == attribute, "a pixel of the shape is missing");
}

class Session {
 public:
  explicit Session(FuzzedDataProvider& input) : input_(input) { display_.enterMode(); }

  void runOne() {
    before_ = screen();
    switch (input_.ConsumeIntegralInRange<int>(0, 4)) {
      case 0:
        point();
        break;
      case 1:
        line();
        break;
      case 2:
        circle();
        break;
      case 3:
        loadPalette();
        break;
      default:
        print();
        break;
    }
  }

 private:
  Screen& screen() { return *screen_; }

  // Runs an operation; true when it drew. When it fails, the failure must be `expected` (or one
  // of two when both conditions hold) and the screen must be as it was.
  template <typename Operation>
  bool attempt(Operation operation, std::optional<Failure> expected,
               std::optional<Failure> alternative = std::nullopt) {
    try {
      operation();
    } catch (const Failure& failure) {
      require(expected.has_value(), "an operation failed on good arguments");
      require(is(failure, expected->code(), expected->site()) ||
                  (alternative && is(failure, alternative->code(), alternative->site())),
              "an operation failed with the wrong error");
      require(screen().pixels == before_.pixels && screen().palette == before_.palette &&
                  screen().revision == before_.revision,
              "a failed operation changed the screen");
      return false;
    }
    require(!expected.has_value(), "an operation drew on bad arguments");
    require(screen().revision == before_.revision + 1, "a drawing went uncounted");
    return true;
  }

  void point() {
    const float x = fuzz::finiteFloat(input_);
    const float y = fuzz::finiteFloat(input_);
    const auto colour = input_.ConsumeIntegral<std::int16_t>();
    const auto px = screenCoordinate(x);
    const auto py = screenCoordinate(y);
    std::optional<Failure> expected;
    if (!px || !py) expected = Failure(ErrorCode::kOverflow, Site::kPoint);
    if (!attempt([&] { display_.point(x, y, colour); }, expected)) return;
    const auto attribute = static_cast<std::uint8_t>(colour);
    requireChangesWithin(before_, screen(), attribute, {*px, *py, *px, *py});
    requireDrawn(screen(), *px, *py, attribute);
  }

  void line() {
    float ends[4];
    for (float& end : ends) end = fuzz::finiteFloat(input_);
    const auto colour = input_.ConsumeIntegral<std::int16_t>();
    std::optional<int> rounded[4];
    std::optional<Failure> expected;
    for (int i = 0; i < 4; ++i) {
      rounded[i] = screenCoordinate(ends[i]);
      if (!rounded[i]) expected = Failure(ErrorCode::kOverflow, Site::kLine);
    }
    if (!attempt([&] { display_.line(ends[0], ends[1], ends[2], ends[3], colour); }, expected)) {
      return;
    }
    const int x1 = *rounded[0], y1 = *rounded[1], x2 = *rounded[2], y2 = *rounded[3];
    const std::uint8_t attribute = outlineAttribute(colour);
    const Box box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    requireChangesWithin(before_, screen(), attribute, box);
    requireDrawn(screen(), x1, y1, attribute);
    requireDrawn(screen(), x2, y2, attribute);
    if (x1 == x2 || y1 == y2) {  // a run: every pixel of it on the screen
      for (int y = std::max(box.top, 0); y <= std::min(box.bottom, kScreenHeight - 1); ++y) {
        for (int x = std::max(box.left, 0); x <= std::min(box.right, kScreenWidth - 1); ++x) {
          requireDrawn(screen(), x, y, attribute);
        }
      }
    }
  }

  void circle() {
    const float x = fuzz::finiteFloat(input_);
    const float y = fuzz::finiteFloat(input_);
    const float r = fuzz::finiteFloat(input_);
    const auto colour = input_.ConsumeIntegral<std::int16_t>();
    const auto cx = screenCoordinate(x);
    const auto cy = screenCoordinate(y);
    const double radius = std::nearbyint(double{r});
    // The display checks the centre, then the radius, then the colour; where two of these are
    // bad, either error is the program's.
    std::vector<Failure> errors;
    if (!cx || !cy) errors.emplace_back(ErrorCode::kOverflow, Site::kCircle);
    if (r < 0) errors.emplace_back(ErrorCode::kIllegalFunctionCall, Site::kCircle);
    if (r >= 0 && radius > 32767) errors.emplace_back(ErrorCode::kOverflow, Site::kCircle);
    if (colour < -1) errors.emplace_back(ErrorCode::kIllegalFunctionCall, Site::kCircle);
    std::optional<Failure> expected, alternative;
    if (!errors.empty()) expected = errors.front();
    if (errors.size() > 1) alternative = errors[1];
    if (!attempt([&] { display_.circle(x, y, r, colour); }, expected, alternative)) return;
    const int rr = static_cast<int>(radius);
    const int vr = verticalRadius(rr);
    const std::uint8_t attribute = outlineAttribute(colour);
    requireChangesWithin(before_, screen(), attribute, {*cx - rr, *cy - vr, *cx + rr, *cy + vr});
    requireDrawn(screen(), *cx - rr, *cy, attribute);
    requireDrawn(screen(), *cx + rr, *cy, attribute);
    requireDrawn(screen(), *cx, *cy - vr, attribute);
    requireDrawn(screen(), *cx, *cy + vr, attribute);
  }

  // A table of any size whose values are drawn from a generator seeded by the input, mostly valid
  // palette values and -1, or any 32-bit values, with one chosen value put anywhere.
  std::vector<std::int32_t> table() {
    const auto size = input_.ConsumeIntegralInRange<std::size_t>(0, kMaxTableSize);
    const bool anyBits = input_.ConsumeIntegralInRange<int>(0, 7) == 0;
    std::minstd_rand generator(input_.ConsumeIntegral<std::uint32_t>());
    std::vector<std::int32_t> values(size);
    for (std::int32_t& value : values) {
      const auto bits = static_cast<std::int32_t>(generator());
      value = anyBits ? bits : (bits % 17 == 0 ? -1 : bits & 0x3F3F3F);
    }
    if (size > 0 && input_.ConsumeBool()) {
      values[input_.ConsumeIntegralInRange<std::size_t>(0, size - 1)] =
          input_.ConsumeIntegral<std::int32_t>();
    }
    return values;
  }

  void loadPalette() {
    const std::vector<std::int32_t> values = table();
    const auto n = static_cast<std::int64_t>(values.size());
    const std::int32_t k = input_.ConsumeBool() ? input_.ConsumeIntegral<std::int32_t>()
                                                : input_.ConsumeIntegralInRange<std::int32_t>(
                                                      -2, static_cast<std::int32_t>(n) + 2);
    std::optional<Failure> expected;
    if (k < 0 || k > n) {
      expected = Failure(ErrorCode::kSubscriptOutOfRange, Site::kLoadPalette);
    } else if (n - k < kPaletteSize) {
      expected = Failure(ErrorCode::kIllegalFunctionCall, Site::kLoadPalette);
    } else {
      for (int i = 0; i < kPaletteSize; ++i) {
        const std::int32_t value = values[static_cast<std::size_t>(k + i)];
        if (value != -1 && (value & ~0x3F3F3F) != 0) {
          expected = Failure(ErrorCode::kIllegalFunctionCall, Site::kLoadPalette);
        }
      }
    }
    if (!attempt([&] { display_.loadPalette(values, k); }, expected)) return;
    require(screen().pixels == before_.pixels, "a palette load changed the pixels");
    for (int i = 0; i < kPaletteSize; ++i) {
      const std::int32_t value = values[static_cast<std::size_t>(k + i)];
      const Rgb wanted = value == -1 ? before_.palette[i]
                                     : Rgb{static_cast<std::uint8_t>(value & 0x3F),
                                           static_cast<std::uint8_t>(value >> 8 & 0x3F),
                                           static_cast<std::uint8_t>(value >> 16 & 0x3F)};
      require(screen().palette[i] == wanted, "a palette register got the wrong colour");
    }
  }

  // Text in the 256-colour mode: it goes to the text stream and is drawn in 8 x 8 cells of
  // attributes 15 and 0, scrolling the screen up from the last row, so no other attribute appears.
  void print() {
    const std::string text = input_.ConsumeRandomLengthString(kMaxText);
    const std::size_t written = text_.str().size();
    display_.print(text);
    require(text_.str().substr(written) == text, "printed text went astray");
    require(screen().revision == before_.revision + 1, "printed text went uncounted");
    require(screen().palette == before_.palette, "printed text changed the palette");
    require(fuzz::onlyColoursOf(before_, screen(), {0, 15}), "printed text brought another colour");
  }

  FuzzedDataProvider& input_;
  std::unique_ptr<Screen> screen_ = std::make_unique<Screen>();
  OffscreenDevice device_;
  std::ostringstream text_;
  Display display_{*screen_, device_, text_};
  Screen before_;
};

}  // namespace
}  // namespace velmora

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  velmora::Session session(input);
  for (int i = 0; i < velmora::kMaxOperations && input.remaining_bytes() > 0; ++i) {
    session.runOne();
  }
  return 0;
}
