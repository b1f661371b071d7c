// The keyboard that films a run: which polls become GIF frames, how long each lasts, and that the
// keystrokes pass through untouched.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "gif_decoding.h"
#include "pictures/gif_recording_keyboard.h"
#include "screens/offscreen/scripted_keyboard.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

struct FilmCase {
  const char* name;
  std::uint64_t polls;
  std::uint64_t every;
  bool drawsAfterTheLastPoll;  // as a failure in the middle of a frame does
  std::vector<std::uint64_t> framePolls;
  std::vector<int> delays;  // hundredths, at 100 polls a second
};

void PrintTo(const FilmCase& c, std::ostream* out) { *out << c.name; }

class GifRecordingKeyboardTest : public ::testing::TestWithParam<FilmCase> {
 protected:
  void SetUp() override {
    path = fs::temp_directory_path() /
           ("velmora-film-" + std::to_string(::getpid()) + "-" + GetParam().name + ".gif");
  }
  void TearDown() override { fs::remove(path); }
  fs::path path;
};

TEST_P(GifRecordingKeyboardTest, FilmsEveryKthPollAndTheLastScreen) {
  const FilmCase& c = GetParam();
  Screen screen;
  for (int i = 0; i < kPaletteSize; ++i) screen.palette[i] = {static_cast<std::uint8_t>(i), 0, 0};
  // A new picture before every poll: pixel (0, 0) counts the frames drawn.
  const auto draw = [&screen] {
    ++screen.at(0, 0);
    ++screen.revision;
  };
  std::vector<Colours> atPoll{coloursOf(screen)};  // the screen at poll k, k from 0
  ScriptedKeyboard scripted;
  scripted.add("a", 2);
  {
    GifRecorder gif(path.string(), 100);
    GifRecordingKeyboard keyboard(scripted, screen, gif, c.every);
    for (std::uint64_t poll = 1; poll <= c.polls; ++poll) {
      draw();
      atPoll.push_back(coloursOf(screen));
      EXPECT_EQ(keyboard.poll(), poll == 2 ? "a" : "");
    }
    if (c.drawsAfterTheLastPoll) {
      draw();
      atPoll.push_back(coloursOf(screen));
    }
    keyboard.finish();
  }
  const DecodedGif decoded = decodeGif(path.string());
  ASSERT_EQ(decoded.error, "");
  ASSERT_EQ(decoded.frames.size(), c.framePolls.size());
  std::vector<int> delays;
  for (std::size_t n = 0; n < decoded.frames.size(); ++n) {
    delays.push_back(decoded.frames[n].delay);
    EXPECT_TRUE(decoded.frames[n].shown == atPoll[c.framePolls[n]]) << "frame " << n;
  }
  EXPECT_EQ(delays, c.delays);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GifRecordingKeyboardTest,
    ::testing::Values(FilmCase{"every_poll", 3, 1, false, {1, 2, 3}, {1, 1, 1}},
                      FilmCase{"ending_between_two_frames", 7, 3, false, {3, 6, 7}, {3, 3, 3}},
                      FilmCase{"drawing_after_the_last_poll", 6, 3, true, {3, 6, 7}, {3, 3, 3}},
                      FilmCase{"fewer_polls_than_k", 2, 5, false, {2}, {5}},
                      FilmCase{"no_poll_at_all", 0, 2, true, {1}, {2}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora
