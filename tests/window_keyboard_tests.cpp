// The window's keyboard fed with SDL events, on SDL's "dummy" video driver, which the test asks for
// by name: a window that shows nothing, so that no display is needed.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "display/keystrokes.h"
#include "display/paced_keyboard.h"
#include "screens/sdl/sdl_screen.h"
#include "screens/sdl/window_pace.h"

namespace velmora {
namespace {

class WindowKeyboardTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The keyboard starts a thread of its own (quit_signals.h): death tests start afresh.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }

  void SetUp() override { ASSERT_TRUE(device.enterMode()) << SDL_GetError(); }
  void TearDown() override { device.leaveMode(); }

  static void press(SDL_Keycode key, Uint16 modifiers = KMOD_NONE, bool repeat = false) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = key;
    event.key.keysym.mod = modifiers;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  }

  static void push(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  }

  Screen screen;
  SdlScreen device{
      screen, ScreenOptions{.windowed = true, .scale = 1, .framesPerSecond = 0, .hostWindow = {}}};
  WindowPace pace{screen, device};
  PacedKeyboard keyboard{screen, pace};
};

TEST_F(WindowKeyboardTest, KeystrokesArriveInOrderOnePerPoll) {
  press(SDLK_a);
  press(SDLK_TAB);
  press(SDLK_F1);
  press(SDLK_c, KMOD_LCTRL);
  EXPECT_EQ(keyboard.poll(), "a");
  EXPECT_EQ(keyboard.poll(), "\t");
  EXPECT_EQ(keyboard.poll(), extendedKeystroke(scan::kF1));
  EXPECT_EQ(keyboard.poll(), "\x03");
  EXPECT_EQ(keyboard.poll(), "");
}

TEST_F(WindowKeyboardTest, FifteenKeystrokesWaitAndFurtherOnesAreDropped) {
  for (int i = 0; i < 20; ++i) press(SDLK_a + i);
  for (int i = 0; i < 15; ++i)
    EXPECT_EQ(keyboard.poll(), std::string(1, static_cast<char>('a' + i)));
  EXPECT_EQ(keyboard.poll(), "");
}

TEST_F(WindowKeyboardTest, AutoRepeatGivesRepeatedKeystrokes) {
  press(SDLK_TAB);
  press(SDLK_TAB, KMOD_NONE, true);
  press(SDLK_TAB, KMOD_NONE, true);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(keyboard.poll(), "\t") << i;
}

TEST_F(WindowKeyboardTest, AltEnterSwitchesTheModeWithoutAKeystroke) {
  press(SDLK_RETURN, KMOD_LALT);
  press(SDLK_b);
  EXPECT_EQ(keyboard.poll(), "b");
}

TEST_F(WindowKeyboardTest, ClosingTheWindowEndsTheProgramAsSpaceDoes) {
  press(SDLK_a);
  push(SDL_QUIT);
  EXPECT_EQ(keyboard.poll(), " ");
  EXPECT_EQ(keyboard.poll(), " ");  // for as long as anyone asks
  keyboard.awaitAnyKey();           // returns at once
}

TEST_F(WindowKeyboardTest, PrintScreenSavesThePictureAndCtrlPrtScReachesThePoll) {
  std::string name = (std::filesystem::temp_directory_path() / "velmora-keys-XXXXXX").string();
  ASSERT_NE(mkdtemp(name.data()), nullptr);
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(name);
  press(SDLK_PRINTSCREEN);
  press(SDLK_PRINTSCREEN, KMOD_NONE, true);  // a held key saves once
  press(SDLK_PRINTSCREEN, KMOD_LCTRL, true);
  // As on a PC, PrintScreen alone leaves nothing in the keyboard buffer; Ctrl+PrtSc does.
  EXPECT_EQ(keyboard.poll(), extendedKeystroke(scan::kPrintScreen));
  EXPECT_EQ(keyboard.poll(), "");
  EXPECT_TRUE(std::filesystem::exists("velmora-0001.png"));
  EXPECT_FALSE(std::filesystem::exists("velmora-0002.png"));
  std::filesystem::current_path(before);
  std::filesystem::remove_all(name);
}

using WindowKeyboardDeathTest = WindowKeyboardTest;

TEST_F(WindowKeyboardDeathTest, QuitSignalsEndTheProgramAsSpaceDoes) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    EXPECT_EXIT(
        {
          std::raise(signal);
          _exit(keyboard.poll() == " " ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << signal;
  }
}

}  // namespace
}  // namespace velmora
