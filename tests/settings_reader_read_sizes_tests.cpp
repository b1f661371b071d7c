// The reader on a file, a block at a time, against the same bytes handed over in reads of a few
// bytes: on the generated corpus, the fixtures, the examples, and files whose lines end around
// the reader's block boundary, both must leave the same record, bit for bit, and fail the same
// way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "bytes_source.h"
#include "common/failure.h"
#include "settings/line_splitter.h"
#include "settings/settings_line.h"
#include "settings/settings_reader.h"
#include "temporary_directory.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  Settings settings;
  std::optional<ErrorCode> code;
  std::optional<Site> site;
};

template <typename Read>
Outcome outcomeOf(Read read) {
  Outcome outcome;
  setDefaults(outcome.settings);
  try {
    read(outcome.settings);
  } catch (const Failure& failure) {
    outcome.code = failure.code();
    outcome.site = failure.site();
  }
  return outcome;
}

// The bytes of `path` in reads of at most `chunk` bytes, line by line.
void readInReadsOf(Settings& settings, const fs::path& path, std::size_t chunk) {
  std::ifstream in(path, std::ios::binary);
  LineSplitter lines(bytesSource(std::string(std::istreambuf_iterator<char>(in), {}), chunk));
  std::string line;
  while (lines.next(line)) applySettingsLine(settings, line);
}

void expectSame(const Outcome& outcome, const Outcome& expected, const std::string& what) {
  EXPECT_EQ(std::memcmp(&outcome.settings, &expected.settings, sizeof(Settings)), 0) << what;
  EXPECT_EQ(outcome.code, expected.code) << what;
  EXPECT_EQ(outcome.site, expected.site) << what;
}

void expectSameOutcome(const fs::path& path) {
  const Outcome whole = outcomeOf([&](Settings& s) { readSettings(s, path.string()); });
  // A cut every few bytes, so that cuts fall on every kind of byte.
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{300}}) {
    const Outcome inReads = outcomeOf([&](Settings& s) { readInReadsOf(s, path, chunk); });
    expectSame(inReads, whole, path.string() + " in reads of " + std::to_string(chunk));
  }
}

void expectSameOutcomeForAll(const fs::path& directory) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(directory)) files.push_back(entry.path());
  ASSERT_FALSE(files.empty()) << directory;
  for (const fs::path& file : files) expectSameOutcome(file);
}

TEST(SettingsReaderReadSizes, AgreeOnTheGeneratedCorpus) {
  const TemporaryDirectory directory;
  const std::string command = std::string(VELMORA_PYTHON) + " " + VELMORA_SETTINGS_CASES + " " +
                              directory.path().string() + " 1500 29";
  ASSERT_EQ(std::system(command.c_str()), 0);
  expectSameOutcomeForAll(directory.path());
}

TEST(SettingsReaderReadSizes, AgreeOnTheFixturesAndExamples) {
  expectSameOutcomeForAll(fs::path(VELMORA_TEST_DATA) / "settings");
  expectSameOutcomeForAll(fs::path(VELMORA_EXAMPLES));
}

// Short lines up to offset `length`, then lines that set fields, so that the line ends, the zero
// bytes and the Ctrl-Z fall on every byte around the end of the reader's first block.
std::string filledUpTo(std::size_t length) {
  std::string text = "DC=0.25\r\n";
  const std::string filler = "REM a line of forty-eight characters, then CR LF\r\n";
  while (text.size() + 2 * filler.size() < length) text += filler;
  return text + std::string(length - text.size(), 'a');
}

TEST(SettingsReaderReadSizes, AgreeAroundTheBlockBoundary) {
  using namespace std::string_literals;
  const TemporaryDirectory directory;
  constexpr std::size_t kBlock = 64 * 1024;
  const std::vector<std::string> tails = {"\r\nDX=3\r\nmr=12.5\r\nPON=yes\r\n"s,
                                          "\r\0\nDY=-4\r\n"s,
                                          "\r\r\nX=7\rY=8\r\n"s,
                                          "\n\rDX=2\r\n"s,
                                          "\r\n\0DX=2\r\n"s,
                                          "\r\n\x1A"
                                          "DX=9\r\n"s,
                                          "\r\nR=1234567890123456\r\n"s};
  int index = 0;
  for (std::size_t length = kBlock - 40; length <= kBlock + 8; ++length) {
    for (const std::string& tail : tails) {
      const fs::path path = directory.path() / ("boundary-" + std::to_string(index++) + ".txt");
      std::ofstream(path, std::ios::binary) << filledUpTo(length) << tail;
      expectSameOutcome(path);
    }
  }
}

// Lines of the longest length a line may have, and one more, with either line end.
TEST(SettingsReaderReadSizes, AgreeAtTheLongestLine) {
  const TemporaryDirectory directory;
  int index = 0;
  for (std::size_t length : {LineSplitter::kLongestLine - 1, LineSplitter::kLongestLine,
                             LineSplitter::kLongestLine + 1}) {
    for (const char* end : {"\r\n", "\r", ""}) {
      const fs::path path = directory.path() / ("long-" + std::to_string(index++) + ".txt");
      std::ofstream(path, std::ios::binary)
          << "DX=5\r\nDY=" << std::string(length - 3, '7') << end << "X=1\r\n";
      expectSameOutcome(path);
    }
  }
}

}  // namespace
}  // namespace velmora
