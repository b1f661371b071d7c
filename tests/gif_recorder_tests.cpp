// The GIF recorder: the frames a viewer composes equal the screens recorded, each frame holds only
// the rectangle that changed, colour tables and transparency follow the palette, delays add up,
// and the file appears whole or not at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>
#include <set>

#include "animation/colour_table.h"
#include "animation/figure.h"
#include "gif_decoding.h"
#include "pictures/gif_recorder.h"
#include "screens/offscreen/offscreen_display.h"
#include "temporary_directory.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// The tests record screens with `GifRecorder`, read the file back with `decodeGif` and compare it
// with what they worked out from the same screens on their own. Comparisons are made in colours,
// not attributes, because a palette change alone can alter the picture and an attribute change
// need not. Each recorder lives in a block of its own: it gets `add` calls with rising ticks, then
// `finish` where the file is to appear, and is destroyed before the file or the directory is
// looked at. The timing cases reuse this fixture for its directory and file name.
class GifRecorderTest : public ::testing::Test {
 protected:
  const TemporaryDirectory temporary;
  // Members are initialised in the order they are declared, each from the one above, so these
  // three must keep their order.
  const fs::path& dir = temporary.path();
  const std::string path = (dir / "run.gif").string();
};

// The program's start: the colour table loaded, the background drawn; and what it draws next.
struct Animation : OffscreenDisplay {
  Animation() {
    setDefaults(settings);
    // Set after `setDefaults`, which fills the record, and before the colour table is built from
    // it.
    settings.ROTATECOLORS = TRUE;
    display.enterMode();
    buildColourTable(settings, table, display);
    drawBackground(settings, display);
  }
  Settings settings;
  PalTable table{};
};

// The rectangle around the pixels whose colour differs; {0, 0, 0, 0} when there are none.
std::array<int, 4> changedArea(const Colours& before, const Colours& now) {
  // Starts as an inside-out rectangle that the first differing pixel turns into a real one.
  // `right` and `bottom` are exclusive, so `right` stays 0 only when nothing differs.
  int left = kScreenWidth, top = kScreenHeight, right = 0, bottom = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (before[y * kScreenWidth + x] == now[y * kScreenWidth + x]) continue;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x + 1);
      // Needs no maximum, since the rows are visited from top to bottom.
      bottom = y + 1;
    }
  }
  if (right == 0) return {0, 0, 0, 0};
  return {left, top, right - left, bottom - top};
}

// What a frame of the area needs: the colours its changed pixels show, and a transparent index
// when some pixel in it is unchanged, if there is room for one beside them.
struct Needs {
  bool transparency;
  int tableSize;  // the smallest GIF table that holds them
};
Needs needsOf(const Colours& before, const Colours& now, const std::array<int, 4>& area) {
  std::set<std::uint32_t> colours;
  bool anyUnchanged = false;
  for (int y = area[1]; y < area[1] + area[3]; ++y) {
    for (int x = area[0]; x < area[0] + area[2]; ++x) {
      const int i = y * kScreenWidth + x;
      if (before[i] == now[i]) {
        anyUnchanged = true;
      } else {
        colours.insert(now[i]);
      }
    }
  }
  const bool transparency = anyUnchanged && colours.size() < kPaletteSize;
  int tableSize = 2;
  while (tableSize < static_cast<int>(colours.size()) + (transparency ? 1 : 0)) tableSize *= 2;
  return {transparency, tableSize};
}

// Attribute k at pixel k of a 16 x 16 block at (100, 50).
void fillBlock(Screen& screen, int shift) {
  for (int k = 0; k < kPaletteSize; ++k) {
    // The cast wraps: with a shift of 1, pixel 255 gets attribute 0, while with 0 each pixel gets
    // its own number.
    screen.at(100 + k % 16, 50 + k / 16) = static_cast<std::uint8_t>(k + shift);
  }
}

// One change to the shared animation, recorded at a tick equal to its place in the array. Steps
// build on the screen the earlier ones left, so moving one alters the cases after it.
struct Step {
  const char* name;
  std::function<void(Animation&)> change;
};

TEST_F(GifRecorderTest, EachFrameShowsItsScreenAndHoldsOnlyWhatChanged) {
  const Step steps[] = {
      {"the start", [](Animation&) {}},
      {"a figure frame", [](Animation& a) { frameStep(a.settings, a.display); }},
      {"another", [](Animation& a) { frameStep(a.settings, a.display); }},
      {"nothing new", [](Animation&) {}},
      {"a frame and a palette turn",
       [](Animation& a) {
         frameStep(a.settings, a.display);
         a.settings.PALSTART = 1;
         rotationStep(a.settings, a.table, a.display);
       }},
      {"another turn", [](Animation& a) { rotationStep(a.settings, a.table, a.display); }},
      {"the first palette again",
       [](Animation& a) {
         a.settings.PALSTART = 0;
         rotationStep(a.settings, a.table, a.display);
       }},
      {"cleared, 256 distinct colours",
       [](Animation& a) {
         a.screen.pixels.fill(0);
         for (int i = 0; i < kPaletteSize; ++i) {
           a.screen.palette[i] = {static_cast<std::uint8_t>(i % 64),
                                  static_cast<std::uint8_t>(i / 64 * 21), 63};
         }
       }},
      {"an unused register changes",
       [](Animation& a) {
         a.screen.palette[200] = {1, 2, 3};
       }},
      {"a block of shifted attributes",
       [](Animation& a) {
         fillBlock(a.screen, 1);
         a.screen.at(100, 66) = 7;
       }},
      {"every attribute changes in it, beside unchanged pixels",
       [](Animation& a) {
         fillBlock(a.screen, 0);
         a.screen.at(100, 66) = 8;
       }},
      {"two pixels",
       [](Animation& a) {
         a.screen.at(10, 20) = 9;
         a.screen.at(30, 5) = 9;
       }},
      // Pictures that fill the compressor's table of strings many times over: one that it
      // never fits, and one that repeats, where a full table serves to the end.
      {"noise",
       [](Animation& a) {
         std::mt19937 random(17);
         for (std::uint8_t& pixel : a.screen.pixels) pixel = static_cast<std::uint8_t>(random());
       }},
      {"a repeating pattern", [](Animation& a) {
         for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) {
           a.screen.pixels[i] = static_cast<std::uint8_t>(i % 251 * 7 / 5);
         }
       }}};
  Animation animation;
  std::vector<std::string> names;  // the steps that make frames
  std::vector<Colours> expected;   // the screens that make frames
  std::vector<Colours> before;     // what was shown before each of them
  std::vector<int> ticks;
  std::vector<Needs> needs;
  const auto global = coloursOf(animation.screen);
  {
    GifRecorder gif(path, 100);
    for (std::size_t tick = 0; tick < std::size(steps); ++tick) {
      steps[tick].change(animation);
      gif.add(animation.screen, tick);
      const Colours now = coloursOf(animation.screen);
      if (!expected.empty() && now == expected.back()) continue;
      const Colours previous = expected.empty() ? Colours(now.size(), kUnset) : expected.back();
      names.push_back(steps[tick].name);
      before.push_back(previous);
      expected.push_back(now);
      ticks.push_back(static_cast<int>(tick));
      needs.push_back(needsOf(previous, now, changedArea(previous, now)));
    }
    gif.finish(std::size(steps) + 3);
  }
  ticks.push_back(static_cast<int>(std::size(steps)) + 3);

  const DecodedGif decoded = decodeGif(path);
  ASSERT_EQ(decoded.error, "");
  EXPECT_EQ(decoded.width, kScreenWidth);
  EXPECT_EQ(decoded.height, kScreenHeight);
  EXPECT_TRUE(decoded.loopsForEver);
  ASSERT_EQ(decoded.frames.size(), expected.size());
  // The cases the steps are there for.
  EXPECT_EQ(std::find(names.begin(), names.end(), "nothing new"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "an unused register changes"), names.end());
  const auto needed = [&](const char* name) {
    return needs[std::find(names.begin(), names.end(), name) - names.begin()];
  };
  EXPECT_FALSE(needed("every attribute changes in it, beside unchanged pixels").transparency);
  EXPECT_TRUE(needed("two pixels").transparency);
  EXPECT_EQ(needed("two pixels").tableSize, 2);
  for (std::size_t n = 0; n < expected.size(); ++n) {
    const GifFrame& frame = decoded.frames[n];
    SCOPED_TRACE(names[n]);
    EXPECT_TRUE(frame.shown == expected[n]);
    EXPECT_EQ(frame.disposal, DISPOSE_DO_NOT);
    EXPECT_EQ(frame.delay, ticks[n + 1] - ticks[n]);
    EXPECT_EQ((std::array{frame.left, frame.top, frame.width, frame.height}),
              changedArea(before[n], expected[n]));
    EXPECT_EQ(frame.transparent != NO_TRANSPARENT_COLOR, needs[n].transparency);
    // The smallest table that holds the frame's colours (the global one, or one of its own).
    EXPECT_EQ(frame.tableSize, needs[n].tableSize);
  }
  EXPECT_EQ(decoded.frames[0].transparent, NO_TRANSPARENT_COLOR);
  EXPECT_TRUE(decoded.frames[0].shown == global);
}

struct TimingCase {
  const char* name;
  std::uint32_t ticksPerSecond;
  std::vector<std::pair<std::uint64_t, bool>> screens;  // tick, and whether the screen is new
  std::uint64_t endTick;
  // Differences between the rounded times, not rounded differences; time before the first screen
  // does not count.
  std::vector<int> delays;
};

// GoogleTest finds this by its name and signature and prints the case's name instead of the bytes
// of the struct.
void PrintTo(const TimingCase& c, std::ostream* out) { *out << c.name; }

class GifTiming : public GifRecorderTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(GifTiming, DelaysAddUpAndUnchangedScreensLengthenTheFrameBefore) {
  const TimingCase& c = GetParam();
  Screen screen;
  for (int i = 0; i < kPaletteSize; ++i) screen.palette[i] = {0, 0, static_cast<std::uint8_t>(i)};
  std::vector<Colours> shown;
  {
    GifRecorder gif(path, c.ticksPerSecond);
    for (const auto& [tick, isNew] : c.screens) {
      if (isNew) {
        // Steps one pixel to the next attribute, and so to the next shade of blue, which sets each
        // new screen apart from the one before.
        ++screen.at(0, 0);
        shown.push_back(coloursOf(screen));
      }
      gif.add(screen, tick);
    }
    gif.finish(c.endTick);
  }
  const DecodedGif decoded = decodeGif(path);
  ASSERT_EQ(decoded.error, "");
  std::vector<int> delays;
  std::vector<Colours> composed;  // without repeats: frames that only wait draw nothing
  for (const GifFrame& frame : decoded.frames) {
    delays.push_back(frame.delay);
    // A wait too long for one frame is split over several that show the same picture. In
    // `a_long_pause` four frames are decoded, but only two pictures remain here to match `shown`.
    if (composed.empty() || frame.shown != composed.back()) composed.push_back(frame.shown);
  }
  EXPECT_EQ(delays, c.delays);
  EXPECT_TRUE(composed == shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GifTiming,
    ::testing::Values(
        // Hundredths 2, 3, 5, 7 at ticks 1...4: the rounding spreads, the total stays right.
        TimingCase{"sixty_a_second", 60, {{1, true}, {2, true}, {3, true}}, 4, {1, 2, 2}},
        // Hundredths 7 at tick 4, 27 at tick 16 and 33 at tick 20.
        TimingCase{"paused", 60, {{4, true}, {8, false}, {12, false}, {16, true}}, 20, {20, 6}},
        // 1400 seconds, over twice the longest delay a frame has.
        TimingCase{"a_long_pause",
                   1,
                   {{0, true}, {700, false}, {1400, true}},
                   1401,
                   {65535, 65535, 8930, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GifRecorderTest, LeavesNothingUnderTheNameUnlessFinished) {
  Screen screen;
  {
    GifRecorder gif(path, 60);
    gif.add(screen, 1);
    screen.at(1, 1) = 1;
    gif.add(screen, 2);
  }
  EXPECT_TRUE(fs::is_empty(dir)) << "a recorder destroyed before finishing";

  {
    GifRecorder gif(path, 60);
    EXPECT_THROW(gif.finish(1), std::logic_error) << "a GIF without a screen";
  }
  EXPECT_TRUE(fs::is_empty(dir));

  // The failure has to come from the constructor, before any screen is recorded.
  EXPECT_THROW(GifRecorder((dir / "no/such/dir.gif").string(), 60), std::runtime_error);
  if (::geteuid() != 0) {  // root writes anywhere
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(GifRecorder(path, 60), std::runtime_error);
    // Write permission is given back because the recordings below need to create files here.
    // `EXPECT_THROW` does not end the test when it fails, so this line is still reached.
    fs::permissions(dir, fs::perms::owner_all);
  }
  EXPECT_TRUE(fs::is_empty(dir));

  {
    GifRecorder gif(path, 60);
    gif.add(screen, 1);
    gif.finish(2);
  }
  // Exactly one entry: the finished file, with no working file left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1);
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::others_read, fs::perms::others_read);
  const auto size = fs::file_size(path);
  {
    GifRecorder gif(path, 60);
    // No `finish` follows, so destroying this recorder must leave the earlier file of the same
    // name as it was and add nothing to the directory.
    gif.add(screen, 1);
  }
  EXPECT_EQ(fs::file_size(path), size) << "an unfinished GIF replaced the one before";
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1);
}

}  // namespace
}  // namespace velmora
