// velmora-render as its users call it: the command line, the files it writes and its exit codes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "display/keystrokes.h"
#include "tools/render_options.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

struct Result {
  int exitCode;
  std::string output;  // standard output and standard error
};

Result runRender(const std::string& arguments) {
  const std::string command = std::string(VELMORA_RENDER) + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

class RenderFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("velmora-render-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override {
    fs::permissions(dir, fs::perms::owner_all);
    fs::remove_all(dir);
  }
  fs::path dir;
};

TEST(RenderOptions, ParsesTheWholeCommandLine) {
  const auto options = parseRenderOptions({"--frames", "50", "--keys", "tab@3,a@4", "--keys", ",@5",
                                           "--raw", "r", "--png", "p", "--", "--odd", "name"});
  EXPECT_EQ(options.frames, 50u);
  ASSERT_EQ(options.keys.size(), 3u);
  EXPECT_EQ(options.keys[0].keystroke, "\t");
  EXPECT_EQ(options.keys[0].poll, 3u);
  EXPECT_EQ(options.keys[2].keystroke, ",");
  EXPECT_EQ(options.rawPath, "r");
  EXPECT_EQ(options.pngPath, "p");
  EXPECT_EQ(options.commandTail, "--odd name");
  EXPECT_EQ(parseRenderOptions({"settings.txt", "--frames"}).commandTail, "settings.txt --frames");
  EXPECT_EQ(parseRenderOptions({}).frames, 1000u);
}

TEST(RenderOptions, KeyNamesGiveThePcKeystrokes) {
  const std::pair<const char*, std::string> keys[] = {
      {"tab", "\t"},
      {"space", " "},
      {"enter", "\r"},
      {"esc", "\x1b"},
      {"backspace", "\b"},
      {"Q", "Q"},
      {"f1", extendedKeystroke(59)},
      {"f10", extendedKeystroke(68)},
      {"f11", extendedKeystroke(133)},
      {"f12", extendedKeystroke(134)},
      {"up", extendedKeystroke(72)},
      {"down", extendedKeystroke(80)},
      {"left", extendedKeystroke(75)},
      {"right", extendedKeystroke(77)},
      {"ctrl-a", "\x01"},
      {"ctrl-c", "\x03"},
      {"ctrl-i", "\t"},
      {"ctrl-z", "\x1a"},
      {"ctrl-break", ""},
      {"alt-q", extendedKeystroke(16)},
      {"alt-m", extendedKeystroke(50)},
  };
  for (const auto& [name, keystroke] : keys) {
    EXPECT_EQ(parseKeyList(std::string(name) + "@1").at(0).keystroke, keystroke) << name;
  }
}

TEST(RenderOptions, RejectsWhatItDoesNotKnow) {
  for (const auto& arguments : std::vector<std::vector<std::string>>{{"--frames"},
                                                                     {"--frames", "0"},
                                                                     {"--frames", "-3"},
                                                                     {"--frames", "12x"},
                                                                     {"--keys", "tab"},
                                                                     {"--keys", "tab@"},
                                                                     {"--keys", "f13@2"},
                                                                     {"--keys", "shift@2"},
                                                                     {"--keys", "tab@1,"},
                                                                     {"--raw"},
                                                                     {"--colour"}}) {
    EXPECT_THROW(parseRenderOptions(arguments), std::invalid_argument) << arguments[0];
  }
}

TEST_F(RenderFiles, WritesTheScreenAsRawAndPng) {
  const auto raw = dir / "out.raw";
  const auto png = dir / "out.png";
  const Result result = runRender("--frames 20 --raw " + raw.string() + " --png " + png.string());
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(fs::file_size(raw), 64000u + 768u);
  std::ifstream in(png, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  const auto phys = bytes.find("pHYs");
  ASSERT_NE(phys, std::string::npos);
  EXPECT_EQ(bytes.substr(phys + 4, 9), std::string("\0\0\0\6\0\0\0\5\0", 9));
  EXPECT_EQ(fs::status(png).permissions() & fs::perms::others_read, fs::perms::others_read);
}

TEST_F(RenderFiles, BadCommandLinesAndUnwritableFilesExitWithTwoAndLeaveNothing) {
  const Result bad = runRender("--frames 0");
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.output.find("velmora-render: "), std::string::npos);
  EXPECT_EQ(std::count(bad.output.begin(), bad.output.end(), '\n'), 1);

  EXPECT_EQ(runRender("--keys nokey@3").exitCode, 2);
  const Result missingDirectory =
      runRender("--frames 3 --png " + (dir / "no/such/dir.png").string());
  EXPECT_EQ(missingDirectory.exitCode, 2);

  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  if (::geteuid() != 0) {  // root writes anywhere
    EXPECT_EQ(runRender("--frames 3 --raw " + (dir / "r.raw").string()).exitCode, 2);
  }
  fs::permissions(dir, fs::perms::owner_all);
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST(RenderTool, HelpAndVersion) {
  const Result help = runRender("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("usage: velmora-render"), std::string::npos);
  const Result version = runRender("--version");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.output.rfind("velmora-render ", 0), 0u);
}

}  // namespace
}  // namespace velmora
