#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <string>
#include <string_view>
#include <thread>

#include "system/quit_signals.h"

namespace velmora {
namespace {

// A program stuck after a quit signal (in a write the terminal never takes, say) is ended a moment
// later whatever it does: its terminal gets its modes back first, and the bytes it was given.
TEST(QuitSignalsDeathTest, TheForcedEndGivesTheTerminalBack) {
  int terminal = -1;
  int program = -1;
  ASSERT_EQ(openpty(&terminal, &program, nullptr, nullptr, nullptr), 0);
  termios before{};
  ASSERT_EQ(tcgetattr(program, &before), 0);
  constexpr std::string_view kGiveBack = "\x1b\\\x1b[0m\x1b[?1049l";
  EXPECT_EXIT(
      {
        catchQuitSignals();
        termios raw = before;
        cfmakeraw(&raw);
        tcsetattr(program, TCSANOW, &raw);
        giveBackOnForcedEnd(program, before, program, kGiveBack);
        raise(SIGTERM);
        std::this_thread::sleep_for(std::chrono::seconds(5));  // stuck
        _exit(1);
      },
      testing::ExitedWithCode(0), "");
  termios after{};
  ASSERT_EQ(tcgetattr(program, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  std::array<char, 64> written{};
  pollfd readable{terminal, POLLIN, 0};
  const ssize_t count =
      poll(&readable, 1, 0) == 1 ? read(terminal, written.data(), written.size()) : 0;
  EXPECT_EQ(std::string(written.data(), count > 0 ? static_cast<std::size_t>(count) : 0),
            kGiveBack);
  close(terminal);
  close(program);
}

}  // namespace
}  // namespace velmora
