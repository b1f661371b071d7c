// The settings reader on real files: line ends, Ctrl-Z, zero bytes, an over-long line, and every
// kind of name that cannot be opened, found without regard to the case of its letters.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>

#include "advice/record_listing.h"
#include "common/failure.h"
#include "record_helpers.h"
#include "settings/settings_file.h"
#include "settings/settings_reader.h"
#include "temporary_directory.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(VELMORA_TEST_DATA) / "settings";

Settings read(const std::string& commandTail) {
  Settings settings = defaults();
  readSettings(settings, commandTail);
  return settings;
}

Settings cannotOpen() {
  Settings settings = defaults();
  settings.ERRFLAG = TRUE;
  return settings;
}

TEST(SettingsReader, ReadsCrLfLines) {
  Settings expected = defaults();
  expected.DELTAX = 2;
  expected.DELTAY = 3;
  expected.ROTATECOLORS = TRUE;
  EXPECT_EQ(listing(read(kData / "crlf.txt")), listing(expected));
}

TEST(SettingsReader, ReadsAFileWithBareLineFeedsAsOneLine) {
  // "X=7\n5\nDY=3\nRC=YES\n": the line feeds inside the number are skipped, so X is 75, and the
  // D of DY is an exponent letter without digits.
  Settings expected = defaults();
  expected.X = 75;
  EXPECT_EQ(listing(read(kData / "bare-lf.txt")), listing(expected));
}

TEST(SettingsReader, StopsAtCtrlZ) {
  Settings expected = defaults();
  expected.DELTAX = 2;
  EXPECT_EQ(listing(read(kData / "ctrl-z.txt")), listing(expected));
}

TEST(SettingsReader, DropsZeroBytes) {
  // "D\0X=\0\0002\r\0\nDY=3\0\n\0\rRC=YES\r\n": the line feed after "\r\0" ends the first line
  // with its carriage return; "\n\0\r" keeps the carriage return in the second line.
  Settings expected = defaults();
  expected.DELTAX = 2;
  expected.DELTAY = 3;
  EXPECT_EQ(listing(read(kData / "zero-bytes.txt")), listing(expected));
}

TEST(SettingsReader, AnOverLongLineFailsAndEarlierLinesStaySet) {
  Settings settings = defaults();
  try {
    readSettings(settings, (kData / "over-long-line.txt").string());
    FAIL() << "the line of 32768 characters was read";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), ErrorCode::kIllegalFunctionCall);
    EXPECT_EQ(failure.site(), Site::kSettingsLine);
  }
  Settings expected = defaults();
  expected.DELTAX = 2;
  EXPECT_EQ(listing(settings), listing(expected));
}

class SettingsNames : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir / "Sub"); }

  // Writes "X=<x>" into the file and gives its path.
  std::string write(const fs::path& name, int x) {
    std::ofstream(dir / name, std::ios::binary) << "X=" << x << "\r\n";
    return (dir / name).string();
  }
  static std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
  }
  static std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  }
  static float x(const std::string& commandTail) { return read(commandTail).X; }

  const TemporaryDirectory temporary;
  const fs::path& dir = temporary.path();
};

TEST_F(SettingsNames, AreFoundWhateverTheCaseOfTheirLetters) {
  const std::string path = write("Sub/Settings.Txt", 5);
  EXPECT_EQ(x(path), 5);
  EXPECT_EQ(x(upper(path)), 5);  // the name as the program is handed it
  EXPECT_EQ(x(lower(path)), 5);
  EXPECT_EQ(x("   " + path), 5);  // leading spaces are not part of the name
  EXPECT_EQ(x(path + "  "), 5);   // nor, for the lookup, trailing ones
  EXPECT_EQ(read(path).ERRFLAG, FALSE);
  EXPECT_EQ(listing(read("\t" + path)), listing(cannotOpen()));  // a tab is
}

TEST_F(SettingsNames, PreferTheSpellingGivenThenTheFirstInByteOrder) {
  const std::string small = write("a.txt", 1);
  const std::string capital = write("A.TXT", 2);
  EXPECT_EQ(x(small), 1);
  EXPECT_EQ(x(capital), 2);
  EXPECT_EQ(x((dir / "A.txt").string()), 2);
  // The name as spelled wins even when it is no file.
  fs::create_directory(dir / "conf");
  write("CONF", 3);
  EXPECT_EQ(listing(read((dir / "conf").string())), listing(cannotOpen()));
  EXPECT_EQ(x((dir / "Conf").string()), 3);
}

TEST_F(SettingsNames, ThatCannotBeOpenedSetErrflagAndNothingElse) {
  ::mkfifo((dir / "fifo").c_str(), 0600);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = (dir / "socket").string();
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  const std::string names[] = {
      "",
      "    ",
      (dir / "missing.txt").string(),
      (dir / "missing" / "settings.txt").string(),
      dir.string(),
      dir.string() + "/",
      "/dev/zero",  // its zero bytes would never end
      "/DEV/NULL",
      (dir / "FIFO").string(),  // no writer: opening it must not wait
      socketPath,
  };
  for (const std::string& name : names) {
    auto reading = std::async(std::launch::async, [&name] { return read(name); });
    if (reading.wait_for(std::chrono::seconds(20)) == std::future_status::timeout) {
      // Let the waiting reader go before failing.
      ::close(::open((dir / "fifo").c_str(), O_WRONLY | O_NONBLOCK));
      FAIL() << "reading \"" << name << "\" waits";
    }
    EXPECT_EQ(listing(reading.get()), listing(cannotOpen())) << '"' << name << '"';
  }
  ::close(sock);
}

// Written to while it is read, as by `yes 'DX=1\r' > grow &`: read to the size it had when opened.
TEST_F(SettingsNames, AFileThatGrowsEndsWhereItEndedWhenOpened) {
  const std::string path = write("grows.txt", 5);
  auto file = SettingsFile::open(path);
  ASSERT_TRUE(file);
  std::ofstream(path, std::ios::binary | std::ios::app) << "X=7\r\n";
  std::string text;
  char buffer[2];
  for (std::size_t n; (n = file->read(buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  EXPECT_EQ(text, "X=5\r\n");
  EXPECT_EQ(file->size(), text.size());
}

TEST_F(SettingsNames, ThatCannotBeReadAreRefused) {
  const std::string path = write("locked.txt", 1);
  fs::permissions(path, fs::perms::none);
  // Root reads every file, so the reading is done by a child that gives root up first. The
  // child is forked ("fast"), so that it works in this test's folder, which this process removes;
  // one run anew ("threadsafe") would make a folder of its own and, leaving by _Exit, keep it.
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        const uid_t nobody = 65534;
        if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) std::_Exit(2);
        OpenProblem problem = OpenProblem::kNoName;
        const bool refused = !SettingsFile::open(path, &problem) &&
                             problem == OpenProblem::kRefused &&
                             listing(read(path)) == listing(cannotOpen());
        std::_Exit(refused ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace velmora
