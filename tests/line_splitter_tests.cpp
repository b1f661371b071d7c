// How the bytes of a settings file become lines: carriage returns, bare line feeds, zero bytes,
// Ctrl-Z and the longest line, whatever sizes the reads come in; and every line starts at the
// same offset however the reads cut the file.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bytes_source.h"
#include "common/failure.h"
#include "settings/line_splitter.h"

namespace velmora {
namespace {

using namespace std::string_literals;

std::vector<std::string> linesOf(const std::string& bytes, std::size_t chunk) {
  LineSplitter splitter(bytesSource(bytes, chunk));
  std::vector<std::string> lines;
  for (std::string line; splitter.next(line);) lines.push_back(line);
  return lines;
}

struct SplitCase {
  std::string bytes;
  std::vector<std::string> lines;
};

TEST(LineSplitter, SplitsAtCarriageReturnsWhateverTheReadSizes) {
  const SplitCase cases[] = {
      {"", {}},
      {"A", {"A"}},
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\rB", {"A", "B"}},
      {"\r\n", {""}},
      {"A\r\r\nB", {"A", "", "B"}},
      {"A\r\n\nB", {"A", "\nB"}},    // only one line feed goes with the carriage return
      {"A\nB\nC\n", {"A\nB\nC\n"}},  // bare line feeds stay in the line
      {"A\n\rB\r", {"A\n\rB"}},      // and so does a carriage return right after one
      {"A\n\r\n\rB\r\rC", {"A\n\r\n\rB", "", "C"}},
      {"A\0\0B\0"s, {"AB"}},      // zero bytes are dropped
      {"A\r\0\nB"s, {"A", "B"}},  // ... as if they were not there
      {"A\n\0\rB\r"s, {"A\n\rB"}},
      {"A\r\nB\x1a"
       "C\r\nD",
       {"A", "B"}},  // Ctrl-Z ends the file
      {"\x1a"
       "A",
       {}},
      {"A\r\x1a\n", {"A"}},
      {"A\r\n\x1a", {"A"}},
      {"\0\0\0"s, {""}},
  };
  for (const SplitCase& c : cases) {
    for (const std::size_t chunk :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{1} << 20}) {
      EXPECT_EQ(linesOf(c.bytes, chunk), c.lines)
          << testing::PrintToString(c.bytes) << " in reads of " << chunk;
    }
  }
}

TEST(LineSplitter, CountsTheZeroBytesItDropsAndEndsAtTheCtrlZ) {
  LineSplitter splitter(
      bytesSource("A\0\r\nB\nC\0\r\0\n\x1a"
                  "D"s,
                  4));
  std::string line;
  ASSERT_TRUE(splitter.next(line));
  EXPECT_EQ(splitter.zeroBytes(), 1u);
  ASSERT_TRUE(splitter.next(line));
  EXPECT_EQ(line, "B\nC");
  EXPECT_EQ(splitter.zeroBytes(), 3u);  // the zero byte between the line's CR and LF too
  EXPECT_FALSE(splitter.next(line));
  EXPECT_EQ(line, "B\nC");
  EXPECT_EQ(splitter.offset(), 11u);  // the Ctrl-Z's
}

TEST(LineSplitter, LinesHoldAtMost32767Characters) {
  const std::string longest(32767, 'A');
  EXPECT_EQ(linesOf(longest + "\r\nB", 1000), (std::vector<std::string>{longest, "B"}));
  // Zero bytes and the line end do not count.
  EXPECT_EQ(linesOf(longest + std::string(100, '\0') + "\r\n", 1000).at(0), longest);
  for (const std::string& overLong : {longest + "A", longest + "\n", "\n" + longest}) {
    try {
      linesOf(overLong, 1000);
      ADD_FAILURE() << "a line of " << overLong.size() << " characters was read";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code(), ErrorCode::kIllegalFunctionCall);
      EXPECT_EQ(failure.site(), Site::kSettingsLine);
    }
  }
}

TEST(LineSplitter, AnOverLongLineFailsWithoutWaitingForItsEnd) {
  // A file that never ends: the failure must come from the 32768th character.
  std::uint64_t handedOut = 0;
  LineSplitter splitter([&handedOut](char* buffer, std::size_t size) {
    std::memset(buffer, 'A', size);
    handedOut += size;
    return size;
  });
  std::string line;
  EXPECT_THROW(splitter.next(line), Failure);
  EXPECT_LE(handedOut, 32768u + 64 * 1024);
}

// The offsets at which the lines of `bytes` start, read in reads of `chunk` bytes.
std::set<std::uint64_t> lineStarts(const std::string& bytes, std::size_t chunk) {
  LineSplitter lines(bytesSource(bytes, chunk));
  std::set<std::uint64_t> starts{0};
  for (std::string line; lines.next(line);) starts.insert(lines.offset());
  return starts;
}

// Reads cut the file at every offset: the lines must start where they do in one read.
void expectStartsWhereverReadsCut(const std::string& bytes) {
  const std::set<std::uint64_t> whole = lineStarts(bytes, bytes.size() + 1);
  for (std::size_t chunk = 1; chunk <= bytes.size(); ++chunk) {
    EXPECT_EQ(lineStarts(bytes, chunk), whole) << "in reads of " << chunk;
  }
}

TEST(LineSplitter, StartsLinesAtTheSameOffsetsAroundEveryKindOfLineEnd) {
  for (const std::string& bytes :
       {"DX=1\rDY=2\rX=3\rY=4\r"s, "DX=1\r\nDY=2\r\nX=3\r\n"s, "A\n\rB\r\n\rC\n\r\nD\r"s,
        "A\r\0\0\nB\r\0C\0\r\nD\0\n\rE\r"s, "\r\r\n\n\r\r\0\r\n\r"s, "no line ends at all"s}) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    expectStartsWhereverReadsCut(bytes);
  }
}

TEST(LineSplitter, StartsLinesAtTheSameOffsetsInRandomBytes) {
  std::mt19937 random(5);
  const std::string alphabet = "A=1\r\r\n\n\0"s;
  for (int file = 0; file < 200; ++file) {
    std::string bytes(std::uniform_int_distribution<std::size_t>(1, 60)(random), ' ');
    for (char& c : bytes) {
      c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
    }
    SCOPED_TRACE(testing::PrintToString(bytes));
    expectStartsWhereverReadsCut(bytes);
  }
}

TEST(LineSplitter, ACarriageReturnAfterALineFeedOfItsLineStartsNoLine) {
  // "B=2\n\rC=3" is one line: its carriage return follows a line feed of that line.
  EXPECT_EQ(lineStarts("A=1\r\nB=2\n\rC=3\rD\r", 1), (std::set<std::uint64_t>{0, 5, 14, 16}));
}

}  // namespace
}  // namespace velmora
