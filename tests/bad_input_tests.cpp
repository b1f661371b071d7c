// Bad settings files as a user meets them, through velmora-render and velmora-settings run as
// programs. Whatever the file, velmora-render ends with exit code 0, having printed nothing or
// exactly the failure report; velmora-settings --values prints the record the program would run
// on, or the same report; neither hangs, and neither grows with the file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "temporary_directory.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using std::chrono::steady_clock;

// Long enough for a 2 GiB file under the sanitizers; only a hang comes near it.
constexpr std::chrono::seconds kPatience{240};
constexpr long kBoundedMemoryKiB = 256 * 1024;  // far below the 2 GiB that reading whole needs

struct ProgramRun {
  bool finished = false;
  int exitCode = -1;
  std::string out;
  long maxRssKiB = 0;
};

// Runs a program with standard input from /dev/null and waits for it, but not for ever: one that
// is still running after kPatience is killed and counts as not finished.
ProgramRun runProgram(const std::vector<std::string>& arguments) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int devNull = ::open("/dev/null", O_RDWR);
    ::dup2(devNull, STDIN_FILENO);
    ::dup2(devNull, STDERR_FILENO);
    ::dup2(pipeFds[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.data()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  ProgramRun run;
  const auto deadline = steady_clock::now() + kPatience;
  pollfd output{pipeFds[0], POLLIN, 0};
  for (char buffer[4096];;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady_clock::now());
    if (left.count() <= 0) break;
    if (::poll(&output, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0) {
      run.finished = true;
      break;
    }
    run.out.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipeFds[0]);
  if (!run.finished) ::kill(pid, SIGKILL);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  run.exitCode = run.finished && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.maxRssKiB = usage.ru_maxrss;
  return run;
}

ProgramRun render(const std::string& settingsFile) {
  return runProgram({VELMORA_RENDER, "--frames", "100", "--", settingsFile});
}

ProgramRun settingsValues(const std::string& settingsFile) {
  return runProgram({VELMORA_SETTINGS, "--values", "--", settingsFile});
}

std::string report(const std::string& message, const std::string& address) {
  return "\r\n" + message + " in line 0 of module VELMORA  at address " + address + "\r\n";
}

// The record of the defaults, as --values lists it, with the given lines replaced.
std::string defaultsWith(const std::vector<std::string>& changes) {
  std::string listing =
      "\nLON=-1\nCON=-1\nBKGNDLINES=-1\nX=0\nY=0\nRADIUS=11\nCOLOR=1\nPALSTART=0\nDELTAX=1\n"
      "DELTAY=1\nDELTAC=0.07\nDELTAR=1\nDELTAP=1\nMAXRAD=75\nMINRAD=5\nPON=0\nROTATECOLORS=0\n"
      "DEFAULTCOLORS=0\nPAUSED=0\nCOLORLIMIT=0\nERRFLAG=0\n";
  for (const std::string& change : changes) {
    const auto at = listing.find("\n" + change.substr(0, change.find('=') + 1)) + 1;
    listing.replace(at, listing.find('\n', at) - at, change);
  }
  return listing.substr(1);
}

class BadInput : public ::testing::Test {
 protected:
  std::string write(const std::string& bytes) {
    const fs::path path = dir / ("settings-" + std::to_string(files++) + ".txt");
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  const TemporaryDirectory temporary;
  const fs::path& dir = temporary.path();
  int files = 0;
};

// What each tool gives for a settings file: velmora-render's output (it always exits with 0),
// and velmora-settings --values's exit code and output (the record, or the report on 1).
struct Expected {
  std::string rendered;
  int settingsExit;
  std::vector<std::string> record;
};

// Checks both tools on the file; gives the most memory that either of them took, in KiB.
long expectOutcome(const std::string& file, const Expected& expected) {
  SCOPED_TRACE(file);
  const ProgramRun rendered = render(file);
  EXPECT_TRUE(rendered.finished) << "velmora-render hangs";
  EXPECT_EQ(rendered.exitCode, 0);
  EXPECT_EQ(rendered.out, expected.rendered);
  const ProgramRun values = settingsValues(file);
  EXPECT_TRUE(values.finished) << "velmora-settings hangs";
  EXPECT_EQ(values.exitCode, expected.settingsExit);
  EXPECT_EQ(values.out,
            expected.settingsExit == 1 ? expected.rendered : defaultsWith(expected.record));
  return std::max(rendered.maxRssKiB, values.maxRssKiB);
}

const Expected kCannotBeOpened{"", 2, {"ERRFLAG=-1"}};

TEST_F(BadInput, NamesThatCannotBeOpenedRunOnTheDefaultsWithoutWaiting) {
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  for (const fs::path& name : {dir / "missing", dir, fs::path("/dev/zero"), dir / "fifo"}) {
    expectOutcome(name.string(), kCannotBeOpened);
  }
}

TEST_F(BadInput, ATwoGibibyteFileOfZeroBytesIsReadInConstantMemory) {
  const fs::path sparse = dir / "zeros";
  std::ofstream(sparse).close();
  fs::resize_file(sparse, std::uintmax_t{2} << 30);
  EXPECT_LT(expectOutcome(sparse.string(), {"", 0, {}}), kBoundedMemoryKiB);
}

TEST_F(BadInput, ValuesGiveTheRecordOrTheReport) {
  const std::string overflow = report("Overflow", "0001:0002");
  const std::string mismatch = report("Type mismatch", "0001:0002");
  const std::pair<std::string, Expected> cases[] = {
      {"X=5\r\n" + std::string(40000, 'A') + "\r\n",
       {report("Illegal function call", "0001:0001"), 1, {}}},
      {"X=" + std::string(300, '1') + "\r\n", {overflow, 1, {}}},
      // Only the first 255 characters of a value count: the 7 is never seen.
      {"X=" + std::string(299, '0') + "7\r\n", {"", 0, {"X=0"}}},
      {"X=1E" + std::string(249, '0') + "5\r\n", {"", 0, {"X=1e+05"}}},
      {"X=1E" + std::string(250, '9') + "\r\n", {overflow, 1, {}}},
      {"X=1E-" + std::string(250, '9') + "\r\n", {"", 0, {"X=0"}}},
      {"X=1E39\r\n", {overflow, 1, {}}},
      {"X=-1E39\r\n", {overflow, 1, {}}},
      {"X=32768%\r\n", {mismatch, 1, {}}},
      {"X=-32769%\r\n", {mismatch, 1, {}}},
      {"X=1.5%\r\n", {mismatch, 1, {}}},
      {"X=1E2%\r\n", {mismatch, 1, {}}},
      {"X=&H10000%\r\n", {mismatch, 1, {}}},
      {"X=2147483648&\r\n", {mismatch, 1, {}}},
      {"X=-2147483649&\r\n", {mismatch, 1, {}}},
      {"X=.5&\r\n", {mismatch, 1, {}}},
      {"X=1D2&\r\n", {mismatch, 1, {}}},
      {"X=%\r\n", {mismatch, 1, {}}},
      {"X=-&\r\n", {mismatch, 1, {}}},
      {"X=+&\r\n", {mismatch, 1, {}}},
      {"REM=%\r\n", {mismatch, 1, {}}},  // a value is read whatever its key
  };
  for (const auto& [bytes, expected] : cases) expectOutcome(write(bytes), expected);
}

TEST_F(BadInput, SettingsThatTheAnimationCannotRunEndItWithTheReport) {
  const std::pair<std::string, Expected> cases[] = {
      {"RC=YES\r\nDP=-1\r\n",
       {report("Subscript out of range", "0003:0003"), 0, {"ROTATECOLORS=-1", "DELTAP=-1"}}},
      {"MINRAD=-1E30\r\nDR=-1\r\n",
       {report("Illegal function call", "0003:0006"), 0, {"MINRAD=-1e+30", "DELTAR=-1"}}},
      {"DC=40000\r\n", {report("Overflow", "0002:0001"), 0, {"DELTAC=40000"}}},
      {"X=1E10\r\n", {report("Overflow", "0003:0005"), 0, {"X=1e+10"}}},
  };
  for (const auto& [bytes, expected] : cases) expectOutcome(write(bytes), expected);
}

// Whether the text is one failure report, whatever its message and address.
bool isOneReport(const std::string& text) {
  const std::string_view middle = " in line 0 of module VELMORA  at address ";
  const auto at = text.find(middle);
  return at != std::string::npos && text.starts_with("\r\n") && text.ends_with("\r\n") &&
         text.size() == at + middle.size() + 11 && text[at + middle.size() + 4] == ':';
}

// Random bytes: velmora-settings agrees with the reference model of the reader, and velmora-render
// prints the reader's report when there is one, otherwise nothing or the animation's report.
TEST_F(BadInput, RandomBytesGiveWhatTheModelOfTheReaderSays) {
  std::mt19937 generator(20260);
  for (int file = 0; file < 6; ++file) {
    std::string bytes(4096, '\0');
    for (char& byte : bytes) byte = static_cast<char>(generator());
    const std::string path = write(bytes);
    SCOPED_TRACE(path);
    const ProgramRun model = runProgram({PYTHON3, VELMORA_SETTINGS_MODEL, path});
    ASSERT_TRUE(model.finished);
    const ProgramRun values = settingsValues(path);
    const ProgramRun rendered = render(path);
    ASSERT_TRUE(values.finished && rendered.finished);
    EXPECT_EQ(rendered.exitCode, 0);
    if (model.out.starts_with("FAILURE ")) {
      const std::string message = model.out.substr(8, model.out.size() - 9);
      const bool lineFailure =
          message == "Illegal function call" || message == "Out of string space";
      const std::string expected = report(message, lineFailure ? "0001:0001" : "0001:0002");
      EXPECT_EQ(values.exitCode, 1);
      EXPECT_EQ(values.out, expected);
      EXPECT_EQ(rendered.out, expected);
    } else {
      EXPECT_EQ(values.exitCode, 0);
      EXPECT_EQ(values.out, model.out);
      EXPECT_TRUE(rendered.out.empty() || isOneReport(rendered.out)) << rendered.out;
    }
  }
}

}  // namespace
}  // namespace velmora
