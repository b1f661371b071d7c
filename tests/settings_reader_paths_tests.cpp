// The reader's lean path against the full one that velmora-settings explains with, and the file
// read in pieces at the same time against both: on the generated corpus, the fixtures, the
// examples, and files whose lines end around the reader's block boundary, all must leave the same
// record, bit for bit, and fail the same way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "common/failure.h"
#include "settings/line_splitter.h"
#include "settings/settings_file.h"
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

// Every line through the path that records what it did.
void readFully(Settings& settings, const std::string& path) {
  auto file = SettingsFile::open(path);
  ASSERT_TRUE(file) << path;
  LineSplitter lines([&file](char* buffer, std::size_t size) { return file->read(buffer, size); });
  std::string line;
  while (lines.next(line)) applySettingsLine(settings, line);
}

void expectSame(const Outcome& outcome, const Outcome& expected, const std::string& what) {
  EXPECT_EQ(std::memcmp(&outcome.settings, &expected.settings, sizeof(Settings)), 0) << what;
  EXPECT_EQ(outcome.code, expected.code) << what;
  EXPECT_EQ(outcome.site, expected.site) << what;
}

// Cut into `parts` pieces, read by three threads.
void readInPieces(Settings& settings, const std::string& path, std::size_t parts) {
  const auto file = SettingsFile::open(path);
  ASSERT_TRUE(file) << path;
  readSettingsFile(settings, *file, parts, 3);
}

void expectSameOutcome(const fs::path& path) {
  const Outcome lean = outcomeOf([&](Settings& s) { readSettings(s, path.string()); });
  const Outcome full = outcomeOf([&](Settings& s) { readFully(s, path.string()); });
  expectSame(lean, full, path.string());
  // A cut every few bytes for a small file, so that cuts fall on every kind of byte.
  const std::size_t size = fs::file_size(path);
  for (const std::size_t parts :
       {std::size_t{2}, std::size_t{7}, std::min(size, std::size_t{300})}) {
    const Outcome pieces = outcomeOf(
        [&](Settings& s) { readInPieces(s, path.string(), std::max(parts, std::size_t{2})); });
    expectSame(pieces, full, path.string() + " in " + std::to_string(parts) + " parts");
  }
}

void expectSameOutcomeForAll(const fs::path& directory) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(directory)) files.push_back(entry.path());
  ASSERT_FALSE(files.empty()) << directory;
  for (const fs::path& file : files) expectSameOutcome(file);
}

TEST(SettingsReaderPaths, AgreeOnTheGeneratedCorpus) {
  const TemporaryDirectory directory;
  const std::string command = std::string(VELMORA_PYTHON) + " " + VELMORA_SETTINGS_CASES + " " +
                              directory.path().string() + " 1500 29";
  ASSERT_EQ(std::system(command.c_str()), 0);
  expectSameOutcomeForAll(directory.path());
}

TEST(SettingsReaderPaths, AgreeOnTheFixturesAndExamples) {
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

TEST(SettingsReaderPaths, AgreeAroundTheBlockBoundary) {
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
TEST(SettingsReaderPaths, AgreeAtTheLongestLine) {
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
