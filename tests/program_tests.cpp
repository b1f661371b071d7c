/*
 * Runs the whole program against an offscreen display and a scripted keyboard, then checks the
 * settings, screen, text and device calls it leaves behind. Polls of the keyboard serve as the
 * clock: keystrokes are queued for a numbered poll and a Space ends the run, so no test depends on
 * real time. With the default step X grows by one for each frame drawn, which makes it a frame
 * counter. Tests that need a device or keyboard of their own build the Platform by hand. Failures
 * also return 0, so they are told apart by the text and by how far the run got.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "animation/program.h"
#include "common/failure.h"
#include "display/keystrokes.h"
#include "offscreen_run.h"

namespace velmora {
namespace {

// A frame is drawn before the keyboard is polled, so a Space at poll 10 is read after the tenth
// frame and both counts are 10.
TEST(Program, DrawsOneFramePerPollUntilSpace) {
  OffscreenRun run;
  EXPECT_EQ(run.run(10), 0);
  EXPECT_EQ(run.settings.X, 10);
  EXPECT_EQ(run.keyboard.polls(), 10u);
  EXPECT_EQ(run.device.timesEntered(), 1);
  EXPECT_EQ(run.device.timesLeft(), 1);
  EXPECT_EQ(run.text.str(), "");
  EXPECT_EQ(run.settings.COLORLIMIT, 256);
  EXPECT_EQ(run.screen.at(319, 199), 63);  // the background is there
}

// One scripted run: keystrokes with the poll at which each arrives, the poll at which Space
// arrives, and the expected results. A paused program goes on polling without moving X, so polls -
// frames is the number of polls spent paused.
struct KeyCase {
  const char* name;
  std::vector<std::pair<std::string, std::uint64_t>> keys;
  std::uint64_t spaceAt;
  float frames;  // X moves one pixel a frame
  std::uint64_t polls;
};

// `count` times `keystroke` at `poll`, then `last` at the same poll.
std::vector<std::pair<std::string, std::uint64_t>> keysAtOnePoll(int count,
                                                                 const std::string& keystroke,
                                                                 std::uint64_t poll,
                                                                 const std::string& last) {
  std::vector<std::pair<std::string, std::uint64_t>> keys(static_cast<std::size_t>(count),
                                                          {keystroke, poll});
  keys.emplace_back(last, poll);
  return keys;
}

// GoogleTest finds this by argument-dependent lookup and names the case in its messages instead of
// dumping its bytes.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class ProgramKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ProgramKeys, TabPausesAndResumesAndSpaceEnds) {
  const KeyCase& c = GetParam();
  OffscreenRun run;
  // The scripted keys are queued before run() adds the Space, so a Space due at the same poll
  // stands behind them.
  for (const auto& [keystroke, poll] : c.keys) run.keyboard.add(keystroke, poll);
  run.run(c.spaceAt);
  EXPECT_EQ(run.settings.X, c.frames);
  EXPECT_EQ(run.keyboard.polls(), c.polls);
}

// In PauseAndResume the Tab at poll 3 stops X at 3, the Tab at poll 6 resumes it, and frames 7 to
// 10 bring it to 7. Keys sharing a poll are read one per poll: "a" and "b" at 4 push the Space to
// poll 6. Of the 61 keys at poll 5 the first fifteen are kept and read at polls 5 to 19; the Tab
// is lost, so nothing pauses and the Space is read at 20. The case names become test names, so
// they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Keys, ProgramKeys,
    ::testing::Values(KeyCase{"PauseAndResume", {{"\t", 3}, {"\t", 6}}, 10, 7, 10},
                      KeyCase{"SpaceEndsWhilePaused", {{"\t", 2}}, 5, 2, 5},
                      KeyCase{
                          "OneKeystrokePerFrameInOrder", {{"a", 1}, {"\t", 1}, {"\t", 1}}, 6, 5, 6},
                      KeyCase{"OtherKeysAreIgnored",
                              {{"a", 1},
                               {"\r", 2},
                               {"\x1b", 3},
                               {"\x03", 4},
                               {"\t\t", 5},
                               {extendedKeystroke(scan::kF1), 6},
                               {extendedKeystroke(scan::kUp), 7},
                               {*pcKeystroke("x", {.alt = true}), 8},
                               {"", 9},
                               {"9", 10}},
                              12,
                              12,
                              12},
                      KeyCase{"ASpaceBehindOtherKeysWaitsItsTurn", {{"a", 4}, {"b", 4}}, 4, 6, 6},
                      KeyCase{"KeysBeyondTheFifteenTheBufferHoldsAreDropped",
                              keysAtOnePoll(60, "a", 5, "\t"), 20, 20, 20}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Program, WithoutTheModeItPrintsTheMessageAndDrawsNothing) {
  class NoVga : public VideoDevice {
    bool enterMode() override { return false; }
    void leaveMode() override { ADD_FAILURE() << "left a mode never entered"; }
  } device;
  Screen screen;
  std::ostringstream text;
  Display display(screen, device, text);
  ScriptedKeyboard keyboard;
  // Interactive, yet the expected text has no request for a key: a missing mode is an ordinary
  // end, not a failure.
  Platform platform{display, keyboard, "", true};
  EXPECT_EQ(Program(platform).run(), 0);
  EXPECT_EQ(text.str(), "You need 256 color VGA for this program.\r\n");
  EXPECT_EQ(keyboard.polls(), 0u);
  EXPECT_EQ(screen.revision, 0u);
}

const std::filesystem::path kSettingsData = std::filesystem::path(VELMORA_TEST_DATA) / "settings";

TEST(Program, StartsWithTheSettingsFileOfTheCommandTail) {
  OffscreenRun run;
  // The leading blanks are not part of the file name. Ten frames at steps of 2 and 3 give X = 20
  // and Y = 30.
  run.run(10, "  " + (kSettingsData / "CRLF.TXT").string());  // DX=2, DY=3, RC=YES
  EXPECT_EQ(run.settings.X, 20);
  EXPECT_EQ(run.settings.Y, 30);
  EXPECT_EQ(run.settings.ROTATECOLORS, TRUE);
  EXPECT_EQ(run.settings.COLORLIMIT, 576);  // the colour limit comes after the settings
  EXPECT_EQ(run.settings.ERRFLAG, FALSE);
  EXPECT_EQ(run.text.str(), "");
}

// A file that cannot be opened only sets ERRFLAG: the run goes on with the default step and prints
// nothing.
TEST(Program, RunsOnItsDefaultsWhenTheFileCannotBeOpened) {
  OffscreenRun run;
  run.run(10, (kSettingsData / "no-such-file.txt").string());
  EXPECT_EQ(run.settings.X, 10);
  EXPECT_EQ(run.settings.ERRFLAG, TRUE);
  EXPECT_EQ(run.device.timesEntered(), 1);
  EXPECT_EQ(run.text.str(), "");
}

TEST(Program, ASettingsFailureEndsItWithTheReportBeforeTheDisplayIsTouched) {
  OffscreenRun run;
  EXPECT_EQ(run.run(10, (kSettingsData / "over-long-line.txt").string()), 0);
  // The expected text is built from the same error code and site, so this checks which failure is
  // reported; the last test spells out a report's wording.
  EXPECT_EQ(run.text.str(),
            failureReport(Failure(ErrorCode::kIllegalFunctionCall, Site::kSettingsLine)));
  EXPECT_EQ(run.settings.DELTAX, 2);  // the line before it was read
  EXPECT_EQ(run.device.timesEntered(), 0);
  EXPECT_EQ(run.keyboard.polls(), 0u);
  EXPECT_EQ(run.screen.revision, 0u);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// A keyboard that remembers being asked for "any key".
class WaitingKeyboard : public ScriptedKeyboard {
 public:
  void awaitAnyKey() override { ++waits; }
  int waits = 0;
};

TEST(ProgramFailures, EndTheRunWithTheReportAndOnATerminalWaitForAKey) {
  // The process id keeps test processes running at the same time from sharing the file.
  const auto settings = std::filesystem::temp_directory_path() /
                        ("velmora-overflow-" + std::to_string(::getpid()) + ".txt");
  {
    // The block closes the stream, so the line is in the file before the program reads it.
    std::ofstream out(settings, std::ios::binary);
    out << "X=1E10\r\n";  // the first frame's point cannot be placed
  }
  const std::string report = "\r\nOverflow in line 0 of module VELMORA  at address 0003:0005\r\n";
  for (const bool interactive : {false, true}) {
    // A fresh display and keyboard for each round, as the counts and the text would otherwise add
    // up.
    OffscreenDisplay offscreen;
    WaitingKeyboard keyboard;
    Platform platform{offscreen.display, keyboard, settings.string(), interactive};
    EXPECT_EQ(Program(platform).run(), 0);
    EXPECT_EQ(offscreen.text.str(),
              interactive ? report + "\r\nHit any key to return to system\r\n" : report);
    EXPECT_EQ(keyboard.waits, interactive ? 1 : 0);
    // The value is read without complaint and fails at the first frame, after the mode was entered
    // but before any poll. The mode must therefore be left once, although no key was ever read.
    EXPECT_EQ(keyboard.polls(), 0u);
    EXPECT_EQ(offscreen.device.timesLeft(), 1);
  }
  std::filesystem::remove(settings);
}

}  // namespace
}  // namespace velmora
