// Golden pictures: fixed runs rendered off-screen and compared, pixel for pixel and colour for
// colour, with checked-in PNGs. On a mismatch the actual picture is written beside the expected
// one as NAME.actual.png, so that a person can look at both. A missing picture fails the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "offscreen_run.h"
#include "pictures/picture_files.h"
#include "png_decoding.h"

namespace velmora {
namespace {

const std::filesystem::path kGolden = std::filesystem::path(VELMORA_TEST_DATA) / "golden";

struct GoldenCase {
  const char* name;
  std::uint64_t frames;
  std::vector<std::pair<std::string, std::uint64_t>> keys;
  std::string settingsFile;  // under the test data, or none
};

void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.name; }

class GoldenPictures : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenPictures, MatchTheCheckedInPicture) {
  const GoldenCase& c = GetParam();
  OffscreenRun run;
  for (const auto& [keystroke, poll] : c.keys) run.keyboard.add(keystroke, poll);
  const std::string tail =
      c.settingsFile.empty() ? "" : (std::filesystem::path(VELMORA_TEST_DATA) / c.settingsFile);
  run.run(c.frames, tail);

  const auto expectedPath = kGolden / (std::string(c.name) + ".png");
  const auto actualPath = kGolden / (std::string(c.name) + ".actual.png");
  const Picture expected = readIndexedPng(expectedPath);
  ASSERT_FALSE(expected.pixels.empty()) << "no picture at " << expectedPath;

  bool same = expected.pixels.size() == run.screen.pixels.size() &&
              std::equal(expected.pixels.begin(), expected.pixels.end(), run.screen.pixels.begin());
  same = same && expected.palette.size() == kPaletteSize;
  for (int i = 0; same && i < kPaletteSize; ++i) {
    const Rgb& rgb = run.screen.palette[i];
    const png_color& colour = expected.palette[i];
    same = colour.red == expandLevel(rgb.r) && colour.green == expandLevel(rgb.g) &&
           colour.blue == expandLevel(rgb.b);
  }
  if (same) {
    std::filesystem::remove(actualPath);
  } else {
    writePngScreen(run.screen, actualPath);
    ADD_FAILURE() << "the picture differs from " << expectedPath << "; see " << actualPath;
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, GoldenPictures,
                         ::testing::Values(GoldenCase{"defaults-5000", 5000, {}, ""},
                                           GoldenCase{"paused-at-700", 2000, {{"\t", 700}}, ""}),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           std::erase(name, '-');
                           return name;
                         });

}  // namespace
}  // namespace velmora
