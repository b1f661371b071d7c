// velmora-render as its users call it: the command line, the files it writes and its exit codes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "display/keystrokes.h"
#include "display/vga_palette.h"
#include "gif_decoding.h"
#include "png_decoding.h"
#include "temporary_directory.h"
#include "tools/render_options.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

struct Result {
  int exitCode;
  std::string output;  // standard output and standard error, or standard error where `arguments`
                       // send standard output elsewhere
};

// `runner`: a command that runs velmora-render, such as setpriv with its options.
Result runRender(const std::string& arguments, const std::string& workingDirectory = "",
                 const std::string& runner = "") {
  const std::string command =
      (workingDirectory.empty() ? "" : "cd '" + workingDirectory + "' && ") + runner +
      std::string(VELMORA_RENDER) + " 2>&1 " + arguments;
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// A screen as --raw writes it.
Screen readRawScreen(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  Screen screen;
  if (bytes.size() != screen.pixels.size() + 3 * kPaletteSize) {
    ADD_FAILURE() << path << " is not a raw screen";
    return screen;
  }
  std::copy_n(bytes.begin(), screen.pixels.size(), screen.pixels.begin());
  for (int i = 0; i < kPaletteSize; ++i) {
    const auto* rgb = reinterpret_cast<const std::uint8_t*>(&bytes[screen.pixels.size() + 3 * i]);
    screen.palette[i] = {rgb[0], rgb[1], rgb[2]};
  }
  return screen;
}

class RenderFiles : public ::testing::Test {
 protected:
  const TemporaryDirectory temporary;
  const fs::path& dir = temporary.path();
};

TEST(RenderOptions, ParsesTheWholeCommandLine) {
  const auto options = parseRenderOptions({"--frames", "50", "--keys", "tab@3,a@4", "--keys", ",@5",
                                           "--raw", "r", "--png", "p", "--gif", "g", "--gif-every",
                                           "4", "--gif-fps", "30", "--", "--odd", "name"});
  EXPECT_EQ(options.frames, 50u);
  ASSERT_EQ(options.keys.size(), 3u);
  EXPECT_EQ(options.keys[0].keystroke, "\t");
  EXPECT_EQ(options.keys[0].poll, 3u);
  EXPECT_EQ(options.keys[2].keystroke, ",");
  EXPECT_EQ(options.rawPath, "r");
  EXPECT_EQ(options.pngPath, "p");
  EXPECT_EQ(options.gifPath, "g");
  EXPECT_EQ(options.gifEvery, 4u);
  EXPECT_EQ(options.gifFps, 30u);
  EXPECT_EQ(options.commandTail, "--odd name");
  EXPECT_EQ(parseRenderOptions({"settings.txt", "--frames"}).commandTail, "settings.txt --frames");
  const auto defaults = parseRenderOptions({});
  EXPECT_EQ(defaults.frames, 1000u);
  EXPECT_EQ(defaults.gifPath, std::nullopt);
  EXPECT_EQ(defaults.gifEvery, 2u);
  EXPECT_EQ(defaults.gifFps, kDefaultGifFps);
  EXPECT_EQ(defaults.scale, 0);
  EXPECT_EQ(parseRenderOptions({"--scale", "8"}).scale, 8);
}

// Frames under 2/100 s play at 1/10 s in browsers: the default K keeps them at 2/100 s or more,
// and a K that does not is warned of.
TEST(RenderOptions, GifFramesLastAtLeastTwoHundredths) {
  const std::pair<std::uint32_t, std::uint64_t> defaults[] = {
      {1, 1}, {50, 1}, {51, 2}, {70, 2}, {100, 2}, {101, 3}, {1000, 20}};
  for (const auto& [fps, every] : defaults) {
    const auto options = parseRenderOptions({"--gif", "g", "--gif-fps", std::to_string(fps)});
    EXPECT_EQ(options.gifEvery, every) << fps;
    EXPECT_EQ(gifPaceWarning(options), "") << fps;
    if (every > 1) {
      const auto tooFast = parseRenderOptions({"--gif", "g", "--gif-fps", std::to_string(fps),
                                               "--gif-every", std::to_string(every - 1)});
      EXPECT_NE(gifPaceWarning(tooFast).find("--gif-every " + std::to_string(every)),
                std::string::npos)
          << fps;
    }
  }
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
      {"alt-1", extendedKeystroke(120)},
      {"ctrl-A", "\x01"},
      {"shift-f1", extendedKeystroke(84)},
      {"alt-ctrl-f12", extendedKeystroke(140)},
      {"ctrl-enter", "\n"},
      {"alt-space", " "},
      {"ctrl-prtsc", extendedKeystroke(114)},
      {"kp7", extendedKeystroke(71)},
      {"shift-kp7", "7"},
  };
  for (const auto& [name, keystroke] : keys) {
    EXPECT_EQ(parseKeyList(std::string(name) + "@1").at(0).keystroke, keystroke) << name;
  }
}

TEST(RenderOptions, RejectsWhatItDoesNotKnow) {
  for (const auto& arguments :
       std::vector<std::vector<std::string>>{{"--frames"},
                                             {"--frames", "0"},
                                             {"--frames", "-3"},
                                             {"--frames", "12x"},
                                             {"--keys", "tab"},
                                             {"--keys", "tab@"},
                                             {"--keys", "f13@2"},
                                             {"--keys", "shift@2"},
                                             {"--keys", "ctrl-up@2"},
                                             {"--keys", "prtsc@2"},
                                             {"--keys", "tab@1,"},
                                             {"--raw"},
                                             {"--gif"},
                                             {"--gif", "g", "--gif-every", "0"},
                                             {"--gif", "g", "--gif-fps", "0"},
                                             {"--gif", "g", "--gif-fps", "1001"},
                                             {"--gif", "g", "--gif-every", "656", "--gif-fps", "1"},
                                             {"--gif", "g", "--gif-every", "45875"},
                                             {"--gif", "g", "--gif-every", "18446744073709551615"},
                                             {"--gif-every", "2"},
                                             {"--gif-fps", "30", "name"},
                                             {"--scale", "0"},
                                             {"--scale", "9"},
                                             {"--colour"}}) {
    EXPECT_THROW(parseRenderOptions(arguments), std::invalid_argument) << arguments.back();
  }
  // A GIF frame lasts at most 655.35 s: 655 polls at 1 a second, 45874 at the default 70.
  EXPECT_EQ(parseRenderOptions({"--gif", "g", "--gif-every", "655", "--gif-fps", "1"}).gifEvery,
            655u);
  EXPECT_EQ(parseRenderOptions({"--gif", "g", "--gif-every", "45874"}).gifEvery, 45874u);
  try {
    parseRenderOptions({"--gif", "g", "--gif-every", "1000000000000000", "--gif-fps", "1"});
    ADD_FAILURE() << "a GIF frame of 31710 years";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(),
                 "--gif-every 1000000000000000 at 1 frames a second shows a GIF frame longer than "
                 "the 655.35 s it can last: at most 655");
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
  EXPECT_EQ(runRender("--frames 3 --gif " + (dir / "no/such/dir.gif").string()).exitCode, 2);

  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  if (::geteuid() != 0) {  // root writes anywhere
    EXPECT_EQ(runRender("--frames 3 --raw " + (dir / "r.raw").string()).exitCode, 2);
  }
  fs::permissions(dir, fs::perms::owner_all);
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(RenderFiles, HonoursASettingsFileNamedInAnotherCaseThanOnDisk) {
  const fs::path settings = fs::path(VELMORA_TEST_DATA) / "settings";
  const auto render = [&](const std::string& arguments, const std::string& workingDirectory = "") {
    static int count = 0;
    const auto raw = dir / ("screen-" + std::to_string(++count) + ".raw");
    EXPECT_EQ(runRender("--raw " + raw.string() + " " + arguments, workingDirectory).exitCode, 0);
    return readRawScreen(raw);
  };
  // Paused.Txt holds PAUSED=YES: the first frame is drawn, then the program waits for Tab.
  const Screen paused = render("--frames 100 paused.txt", settings.string());
  EXPECT_TRUE(paused.pixels == render("--frames 1").pixels);
  EXPECT_FALSE(paused.pixels == render("--frames 100").pixels);
  EXPECT_TRUE(render("--frames 100 " + (settings / "PAUSED.TXT").string()).pixels == paused.pixels);

  // DEFAULT-COLORS.txt holds DefaultColors=Yes: the display's default palette stays.
  EXPECT_TRUE(render("-- " + (settings / "default-colors.TXT").string()).palette ==
              defaultVgaPalette());
  EXPECT_FALSE(render("").palette == defaultVgaPalette());
}

// GIF frames are the screens at polls K, 2K, ... and at the end, each shown until the next one
// that looks different: at 100 frames a second their delays count polls.
TEST_F(RenderFiles, GifFramesAreTheRawScreensOfTheirPolls) {
  const std::string keys = " --keys tab@7,tab@13";  // paused at polls 7...12
  const auto gif = dir / "run.gif";
  const auto end = dir / "end.raw";
  ASSERT_EQ(runRender("--frames 20" + keys + " --gif " + gif.string() +
                      " --gif-every 3 --gif-fps 100 --raw " + end.string())
                .exitCode,
            0);
  const DecodedGif decoded = decodeGif(gif.string());
  ASSERT_EQ(decoded.error, "");
  EXPECT_TRUE(decoded.loopsForEver);
  std::vector<std::uint64_t> polls{3};
  for (const GifFrame& frame : decoded.frames) polls.push_back(polls.back() + frame.delay);
  polls.pop_back();
  // The screens at polls 9 and 12 are one: 12 adds no frame. The run ends at poll 20, whose
  // screen is shown from poll 21 on, so that no frame is shorter than the others.
  EXPECT_EQ(polls, (std::vector<std::uint64_t>{3, 6, 9, 15, 18, 21}));
  EXPECT_EQ(decoded.frames.back().delay, 3);
  for (std::size_t n = 0; n + 1 < decoded.frames.size() && n < polls.size(); ++n) {
    const auto raw = dir / ("at-" + std::to_string(polls[n]) + ".raw");
    ASSERT_EQ(runRender("--frames " + std::to_string(polls[n]) + keys + " --raw " + raw.string())
                  .exitCode,
              0);
    EXPECT_TRUE(decoded.frames[n].shown == coloursOf(readRawScreen(raw))) << "poll " << polls[n];
  }
  EXPECT_TRUE(decoded.frames.back().shown == coloursOf(readRawScreen(end)));
}

TEST_F(RenderFiles, ScaleEnlargesThePngAndTheGifButNotTheRawScreen) {
  const auto raw = dir / "out.raw";
  const auto png = dir / "out.png";
  const auto gif = dir / "out.gif";
  const Result result = runRender("--frames 30 --scale 5 --raw " + raw.string() + " --png " +
                                  png.string() + " --gif " + gif.string());
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(fs::file_size(raw), 64000u + 768u);
  const Picture picture = readIndexedPng(png);
  EXPECT_EQ(picture.width, 1600);
  EXPECT_EQ(picture.height, 1200);
  const Screen screen = readRawScreen(raw);
  // At 5 every pixel is a block of 5 x 6.
  for (int y = 0; y < picture.height; y += 7) {
    for (int x = 0; x < picture.width; x += 3) {
      ASSERT_EQ(picture.pixels[y * picture.width + x], screen.at(x / 5, y / 6)) << x << "," << y;
    }
  }
  const DecodedGif decoded = decodeGif(gif.string());
  ASSERT_EQ(decoded.error, "");
  EXPECT_EQ(decoded.width, 1600);
  EXPECT_EQ(decoded.height, 1200);
  EXPECT_EQ(decoded.frames.size(), 15u);
}

TEST_F(RenderFiles, WarnsOfGifFramesThatViewersSlowDown) {
  const auto gif = dir / "fast.gif";
  const Result result = runRender("--frames 10 --gif-every 1 --gif " + gif.string());
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output.rfind("velmora-render: a GIF frame every 1 polls at 70 frames", 0), 0u)
      << result.output;
  EXPECT_TRUE(fs::exists(gif));
}

TEST_F(RenderFiles, GifOfTwoThousandFramesOfTheDefaultsIsSmall) {
  const auto gif = dir / "defaults.gif";
  ASSERT_EQ(runRender("--frames 2000 --gif-every 4 --gif " + gif.string()).exitCode, 0);
  EXPECT_LE(fs::file_size(gif), 2'000'000u);
  const DecodedGif decoded = decodeGif(gif.string());
  ASSERT_EQ(decoded.frames.size(), 500u);
  const int total =
      std::accumulate(decoded.frames.begin(), decoded.frames.end(), 0,
                      [](int sum, const GifFrame& frame) { return sum + frame.delay; });
  EXPECT_EQ(total,
            2000 * 100 / kDefaultGifFps);  // 2000 polls at the default pace, to the hundredth
}

// velmora-render started with `words`, the signals `ignored` set to be ignored as a caller such as
// nohup does; its process id.
pid_t spawnRender(std::vector<std::string> words, const std::vector<int>& ignored = {}) {
  words.insert(words.begin(), VELMORA_RENDER);
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<struct sigaction> previous(ignored.size());
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  for (std::size_t i = 0; i < ignored.size(); ++i) sigaction(ignored[i], &ignore, &previous[i]);
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, VELMORA_RENDER, nullptr, nullptr, argv.data(), environ), 0);
  for (std::size_t i = 0; i < ignored.size(); ++i) sigaction(ignored[i], &previous[i], nullptr);
  return pid;
}

// Waits until the process has a file in `dir` open, named or not.
void awaitOpenFileIn(pid_t pid, const fs::path& dir) {
  const fs::path descriptors = "/proc/" + std::to_string(pid) + "/fd";
  for (int i = 0; i < 2000; ++i) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(descriptors, error)) {
      if (fs::read_symlink(entry.path(), error).string().starts_with(dir.string())) return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ADD_FAILURE() << "no file of " << pid << " in " << dir;
}

// Waits until the process sleeps, as it does waiting for a FIFO's reader.
void awaitSleep(pid_t pid) {
  for (int i = 0; i < 2000; ++i) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string line((std::istreambuf_iterator<char>(stat)), {});
    const auto end = line.rfind(')');
    if (end != std::string::npos && line.substr(end + 2, 1) == "S") return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ADD_FAILURE() << pid << " never slept";
}

// The exit status, or nothing when the process was still there after `time`: then it is killed.
std::optional<int> exitWithin(pid_t pid, std::chrono::milliseconds time) {
  int status = 0;
  for (auto waited = std::chrono::milliseconds(0); waited < time;
       waited += std::chrono::milliseconds(5)) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return std::nullopt;
}

int waitForExit(pid_t pid) {
  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, 0), pid);
  return status;
}

// Devices, FIFOs and links as outputs: written through, never replaced by a regular file.
TEST_F(RenderFiles, OutputsThatAreNoRegularFilesAreWrittenThrough) {
  constexpr std::size_t kRawSize = 64000 + 768;
  const auto fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // Read from before the run, so that a run which does not write to it cannot hang the test; the
  // whole picture fits in the FIFO's buffer.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(runRender("--frames 5 --raw " + fifo.string()).exitCode, 0);
  std::size_t fromFifo = 0;
  char buffer[4096];
  for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) fromFifo += n;
  ::close(reader);
  EXPECT_EQ(fromFifo, kRawSize);
  EXPECT_TRUE(fs::is_fifo(fifo));

  // The system's null device, as a node of this directory.
  const auto null = dir / "null";
  if (::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
    // A device takes any number of outputs.
    EXPECT_EQ(runRender("--frames 5 --png " + null.string() + " --raw " + null.string()).exitCode,
              0);
    EXPECT_TRUE(fs::is_character_file(null));
    fs::remove(null);
  }

  // A link to a file: the file is replaced and keeps its mode; the link stays a link.
  const auto target = dir / "target.raw";
  std::ofstream(target) << "old";
  const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(target, mode);
  fs::create_symlink("target.raw", dir / "link.raw");
  EXPECT_EQ(runRender("--frames 5 --raw " + (dir / "link.raw").string()).exitCode, 0);
  EXPECT_TRUE(fs::is_symlink(dir / "link.raw"));
  EXPECT_EQ(fs::file_size(target), kRawSize);
  EXPECT_EQ(fs::status(target).permissions(), mode);

  // Standard output, as "-" and through a link such as /dev/stdout (one of this directory's own).
  fs::create_symlink("/proc/self/fd/1", dir / "stdout");
  for (const char* name : {"-", "stdout"}) {
    const Result result = runRender("--frames 5 --raw " + std::string(name), dir.string());
    EXPECT_EQ(result.exitCode, 0) << name;
    EXPECT_EQ(result.output.size(), kRawSize) << name;
  }
  EXPECT_TRUE(fs::is_symlink(dir / "stdout"));
  fs::remove(dir / "stdout");
  fs::remove(fifo);
  fs::remove(dir / "link.raw");
  fs::remove(target);
  EXPECT_TRUE(fs::is_empty(dir));
}

// A FIFO that nobody reads yet keeps its writer waiting, as it keeps `cat > fifo` waiting: the
// quit signals end the wait.
TEST_F(RenderFiles, QuitSignalsEndTheWaitForAFifosReader) {
  const auto fifo = dir / "fifo.png";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    const pid_t pid = spawnRender(
        {"--frames", "10", "--raw", (dir / "end.raw").string(), "--png", fifo.string()});
    // The raw screen is opened first: then the run waits for the FIFO's reader, asleep.
    awaitOpenFileIn(pid, dir);
    awaitSleep(pid);
    ::kill(pid, signal);
    const auto status = exitWithin(pid, std::chrono::seconds(5));
    EXPECT_TRUE(status && WIFSIGNALED(*status) && WTERMSIG(*status) == signal)
        << strsignal(signal) << " did not end the wait";
  }
  fs::remove(fifo);
  EXPECT_TRUE(fs::is_empty(dir));
}

// Outputs refused before the run, as an ordinary user meets them: run under a user id of no one
// where the tests run as root, who may write any file. Exit code 2, and every file as it was.
TEST_F(RenderFiles, RefusesOutputsThatCannotOrMustNotBeWritten) {
  constexpr uid_t kNoOne = 65534;
  const bool root = ::geteuid() == 0;
  const std::string runner = root ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  const std::string d = dir.string() + "/";
  const auto make = [&](const std::string& name, const std::string& text, fs::perms mode,
                        bool users = true) {
    std::ofstream(dir / name) << text;
    fs::permissions(dir / name, mode);
    if (root && users) {
      ASSERT_EQ(::chown((dir / name).c_str(), kNoOne, kNoOne), 0);
    }
  };
  if (root) {
    ASSERT_EQ(::chown(dir.c_str(), kNoOne, kNoOne), 0);
  }
  const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  const auto writable = readOnly | fs::perms::owner_write;
  make("read-only.png", "mine", readOnly);
  make("root.png", "root's", writable, false);  // root's where the test is root, else the user's
  make("settings.txt", "X=5\r\n", writable);
  make("Mixed.Txt", "X=5\r\n", writable);
  fs::create_directory(dir / "locked");
  fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  if (root) {
    ASSERT_EQ(::chown((dir / "locked").c_str(), kNoOne, kNoOne), 0);
  }
  fs::create_symlink("same.png", dir / "link.png");  // to a file yet to be made
  const std::string denied = ": Permission denied";
  const std::string oneFile = " are one file: give each output a file of its own";
  struct Case {
    std::string what;
    std::string arguments;
    std::string message;
  };
  std::vector<Case> cases = {
      {"a read-only file of the user's own", "--png " + d + "read-only.png",
       "cannot write " + d + "read-only.png" + denied},
      {"a new file in a folder the user may not write", "--raw " + d + "locked/new.raw",
       "cannot create " + d + "locked/new.raw" + denied},
      {"one name for two outputs", "--png " + d + "same.png --raw " + d + "same.png",
       "--raw " + d + "same.png and --png " + d + "same.png" + oneFile},
      {"one file under two names", "--raw " + d + "same.png --png " + d + "./same.png",
       "--raw " + d + "same.png and --png " + d + "./same.png" + oneFile},
      {"a link to another output", "--gif " + d + "same.png --png " + d + "link.png",
       "--gif " + d + "same.png and --png " + d + "link.png" + oneFile},
      {"the settings file", "--png " + d + "settings.txt -- " + d + "settings.txt",
       "--png " + d + "settings.txt would overwrite the settings file " + d + "settings.txt"},
      {"the settings file, found in another case", "--raw " + d + "Mixed.Txt -- " + d + "mixed.txt",
       "--raw " + d + "Mixed.Txt would overwrite the settings file " + d + "Mixed.Txt"},
  };
  if (root) {
    cases.push_back({"another's file in the user's folder", "--png " + d + "root.png",
                     "cannot write " + d + "root.png" + denied});
  }
  const auto listing = [&] {
    std::set<std::pair<std::string, std::string>> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      std::ifstream in(entry.path());
      files.insert(
          {entry.path().string(), entry.is_symlink() || entry.is_directory()
                                      ? std::string()
                                      : std::string(std::istreambuf_iterator<char>(in), {})});
    }
    return files;
  };
  const auto before = listing();
  for (const Case& c : cases) {
    const Result result = runRender("--frames 5 " + c.arguments, "", runner);
    EXPECT_EQ(result.exitCode, 2) << c.what;
    EXPECT_EQ(result.output, "velmora-render: " + c.message + "\n") << c.what;
    EXPECT_TRUE(listing() == before) << c.what;
  }
}

// Without a picture to write the run still gives the program's standard output (nothing, here),
// and says on standard error that it writes no picture.
TEST_F(RenderFiles, WithoutAnOutputItSaysItWritesNoPicture) {
  const Result errors = runRender("--frames 5 >/dev/null");
  EXPECT_EQ(errors.exitCode, 0);
  EXPECT_EQ(errors.output, "velmora-render: no --raw, --png or --gif: the run writes no picture\n");
  EXPECT_EQ(runRender("--frames 5 2>/dev/null").output, "");
}

// Every output is opened before the first frame: a bad one ends the run at once, and the others
// are not written.
TEST_F(RenderFiles, ABadOutputEndsTheRunBeforeItStarts) {
  const auto bad = dir / "no/such/dir.raw";
  for (const std::string& outputs : {"--frames 4000000000 --png " + bad.string(),
                                     "--gif " + (dir / "ok.gif").string() + " --raw " +
                                         bad.string() + " --png " + (dir / "ok.png").string()}) {
    const Result result = runRender(outputs);
    EXPECT_EQ(result.exitCode, 2) << outputs;
    EXPECT_EQ(result.output,
              "velmora-render: cannot create " + bad.string() + ": No such file or directory\n");
  }
  EXPECT_TRUE(fs::is_empty(dir));

  const Result noName = runRender("--frames 4000000000 --gif ''", dir.string());
  EXPECT_EQ(noName.exitCode, 2);
  EXPECT_EQ(noName.output, "velmora-render: cannot create : No such file or directory\n");
  EXPECT_TRUE(fs::is_empty(dir));
}

// Unnamed until complete: a name as long as the system allows works, and a run killed by any
// signal leaves nothing behind.
TEST_F(RenderFiles, OutputsLeaveNothingBehindAndTakeTheLongestNames) {
  const auto longest = dir / (std::string(251, 'n') + ".png");
  EXPECT_EQ(runRender("--frames 5 --png " + longest.string()).exitCode, 0);
  EXPECT_TRUE(fs::exists(longest));
  fs::remove(longest);

  const rlimit noCore{0, 0};  // SIGQUIT and its kind would leave a core file instead
  ASSERT_EQ(::setrlimit(RLIMIT_CORE, &noCore), 0);
  for (const int signal :
       {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ, SIGKILL}) {
    const pid_t pid = spawnRender({"--frames", "4000000000", "--gif", (dir / "run.gif").string(),
                                   "--png", (dir / "end.png").string()});
    awaitOpenFileIn(pid, dir);
    ::kill(pid, signal);
    const int status = waitForExit(pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << strsignal(signal);
    EXPECT_TRUE(fs::is_empty(dir)) << strsignal(signal);
  }
}

// While one lives, the programs started are on a file system without unnamed files.
class WithoutUnnamedFiles {
 public:
  WithoutUnnamedFiles() {
    ::setenv("LD_PRELOAD", NO_UNNAMED_FILES, 1);
    // Preloaded before it, the sanitizers' runtime would refuse to start.
    ::setenv("ASAN_OPTIONS", (sanitizerOptions_ + ":verify_asan_link_order=0").c_str(), 1);
  }
  ~WithoutUnnamedFiles() {
    ::unsetenv("LD_PRELOAD");
    ::setenv("ASAN_OPTIONS", sanitizerOptions_.c_str(), 1);
  }
  WithoutUnnamedFiles(const WithoutUnnamedFiles&) = delete;
  WithoutUnnamedFiles& operator=(const WithoutUnnamedFiles&) = delete;

 private:
  const std::string sanitizerOptions_ =
      std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
};

// On a file system without unnamed files every output is written under a temporary name beside
// it; hangup, Ctrl-C and terminate remove them all, and a finished run leaves only the outputs.
TEST_F(RenderFiles, TemporaryNamesGoWithARunThatASignalEnds) {
  const WithoutUnnamedFiles withoutUnnamedFiles;
  const std::vector<std::string> outputs = {"--gif", (dir / "run.gif").string(),
                                            "--raw", (dir / "end.raw").string(),
                                            "--png", (dir / "end.png").string()};
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    std::vector<std::string> words = {"--frames", "4000000000"};
    words.insert(words.end(), outputs.begin(), outputs.end());
    const pid_t pid = spawnRender(words);
    for (int i = 0; i < 2000 && std::distance(fs::directory_iterator(dir), {}) < 3; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 3) << "three temporary names";
    ::kill(pid, signal);
    const int status = waitForExit(pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << strsignal(signal);
    EXPECT_TRUE(fs::is_empty(dir)) << strsignal(signal);
  }
  std::string finished = "--frames 5";
  for (const std::string& word : outputs) finished += " " + word;
  EXPECT_EQ(runRender(finished).exitCode, 0);
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{"end.png", "end.raw", "run.gif"}));
}

// A write that fails (here beyond the size a file may have) is reported, and the output leaves
// nothing behind: neither its unnamed file nor, on a file system without those, its temporary name.
TEST_F(RenderFiles, AWriteThatFailsLeavesNothingBehind) {
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  const rlimit small{4096, limit.rlim_max};
  const auto disposition = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead
  for (const bool unnamedFiles : {true, false}) {
    std::optional<WithoutUnnamedFiles> without;
    if (!unnamedFiles) without.emplace();
    for (const std::string picture : {"--raw", "--png", "--gif"}) {
      const std::string path = (dir / "picture").string();
      ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
      const Result result = runRender("--frames 1000 --scale 8 " + picture + " " + path);
      ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
      const std::string where = picture + (unnamedFiles ? "" : " without unnamed files");
      EXPECT_EQ(result.exitCode, 2) << where;
      EXPECT_EQ(result.output, "velmora-render: cannot write " + path + ": File too large\n")
          << where;
      EXPECT_TRUE(fs::is_empty(dir)) << where;
    }
  }
  std::signal(SIGXFSZ, disposition);
}

// A signal that was ignored when the run started stays ignored: nohup's hangup, a shell's
// trap "" INT.
TEST_F(RenderFiles, SignalsTheCallerIgnoresStayIgnored) {
  const auto gif = dir / "run.gif";
  const pid_t pid = spawnRender({"--frames", "20000", "--gif-every", "10", "--gif", gif.string()},
                                {SIGHUP, SIGINT});
  awaitOpenFileIn(pid, dir);
  ::kill(pid, SIGHUP);
  ::kill(pid, SIGINT);
  const int status = waitForExit(pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(decodeGif(gif.string()).error, "");
}

// A write that fails, to standard output or to a picture, is reported with its reason.
TEST_F(RenderFiles, AWriteThatFailsIsReportedWithItsReason) {
  const fs::path full = dir / "full";  // the system's full device, as a node of this directory
  if (::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) GTEST_SKIP() << "needs root";
  for (const std::string arguments : {"--help", "--version", "--frames 3 --raw -"}) {
    const Result result = runRender(arguments + " >" + full.string());
    EXPECT_EQ(result.exitCode, 2) << arguments;
    EXPECT_NE(result.output.find("No space left on device"), std::string::npos) << result.output;
  }
  // Pictures larger than a buffer: their writes fail while the encoders are still at work.
  for (const std::string picture : {"--raw", "--png", "--gif"}) {
    const Result result = runRender("--frames 1000 --scale 8 " + picture + " " + full.string());
    EXPECT_EQ(result.exitCode, 2) << picture;
    EXPECT_EQ(result.output,
              "velmora-render: cannot write " + full.string() + ": No space left on device\n")
        << picture;
  }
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
