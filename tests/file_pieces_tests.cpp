// Where a settings file is cut for reading in pieces: every piece must start exactly where the
// line splitter, reading the whole file, starts a line, however the carriage returns, line feeds
// and zero bytes fall around the cuts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "settings/file_pieces.h"
#include "settings/line_splitter.h"
#include "temporary_directory.h"

namespace velmora {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

class BytesFile {
 public:
  explicit BytesFile(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
  SettingsFile open() const { return *SettingsFile::open(path_.string()); }

 private:
  const TemporaryDirectory directory_;
  const fs::path path_ = directory_.path() / "settings.txt";
};

// The offsets at which the splitter starts the lines of `bytes`.
std::set<std::uint64_t> lineStarts(const std::string& bytes) {
  std::size_t at = 0;
  LineSplitter lines([&](char* buffer, std::size_t size) {
    const std::size_t count = std::min(size, bytes.size() - at);
    std::memcpy(buffer, bytes.data() + at, count);
    at += count;
    return count;
  });
  std::set<std::uint64_t> starts{0};
  for (std::string line; lines.next(line);) starts.insert(lines.offset());
  return starts;
}

void expectStartsOfLines(const std::string& bytes) {
  const BytesFile file(bytes);
  const SettingsFile opened = file.open();
  const std::set<std::uint64_t> lines = lineStarts(bytes);
  for (std::size_t parts = 1; parts <= bytes.size() + 1; ++parts) {
    const std::vector<std::uint64_t> starts = pieceStarts(opened, parts);
    ASSERT_FALSE(starts.empty());
    EXPECT_EQ(starts.front(), 0u);
    EXPECT_TRUE(std::is_sorted(starts.begin(), starts.end(), std::less_equal<>{}))
        << "starts that do not increase, parts " << parts;
    for (std::uint64_t start : starts) {
      EXPECT_TRUE(lines.contains(start))
          << "a piece starts at " << start << " inside a line, parts " << parts;
    }
  }
}

TEST(FilePieces, StartAtLinesAroundEveryKindOfLineEnd) {
  for (const std::string& bytes :
       {"DX=1\rDY=2\rX=3\rY=4\r"s, "DX=1\r\nDY=2\r\nX=3\r\n"s, "A\n\rB\r\n\rC\n\r\nD\r"s,
        "A\r\0\0\nB\r\0C\0\r\nD\0\n\rE\r"s, "\r\r\n\n\r\r\0\r\n\r"s, "no line ends at all"s}) {
    SCOPED_TRACE(bytes);
    expectStartsOfLines(bytes);
  }
}

TEST(FilePieces, StartAtLinesInRandomBytes) {
  std::mt19937 random(5);
  const std::string alphabet = "A=1\r\r\n\n\0"s;
  for (int file = 0; file < 200; ++file) {
    std::string bytes(std::uniform_int_distribution<std::size_t>(1, 60)(random), ' ');
    for (char& c : bytes) {
      c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
    }
    SCOPED_TRACE(testing::PrintToString(bytes));
    expectStartsOfLines(bytes);
  }
}

TEST(FilePieces, CutsOnlyWhereALineSurelyEnds) {
  // The quarters are "A=1\r", "\nB=2", "\n\rC=" and "3\rD\r": the second holds no carriage
  // return, and in the third one follows a line feed of its line.
  const BytesFile file("A=1\r\nB=2\n\rC=3\rD\r");
  EXPECT_EQ(pieceStarts(file.open(), 4), (std::vector<std::uint64_t>{0, 14}));
}

}  // namespace
}  // namespace velmora
