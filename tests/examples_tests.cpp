// The example settings files: each has CR LF line ends, a first line that says what it shows and
// that VELMORA skips as a comment, and settings that VELMORA reads without a failure.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "offscreen_run.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

TEST(Examples, AreCommentedCrLfSettingsFilesThatChangeTheDefaults) {
  int examples = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(VELMORA_SOURCE_DIR) / "examples")) {
    if (entry.path().extension() != ".txt") continue;
    ++examples;
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const auto firstLine = bytes.substr(0, bytes.find("\r\n"));
    EXPECT_EQ(firstLine.find('='), std::string::npos) << "the comment line sets something";
    EXPECT_GT(firstLine.size(), 20u);
    std::size_t lineFeeds = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] != '\n') continue;
      ++lineFeeds;
      EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "a bare line feed at byte " << i;
    }
    EXPECT_GE(lineFeeds, 2u);

    OffscreenRun run;
    run.run(50, entry.path().string());
    EXPECT_EQ(run.text.str(), "") << "the run ended with a failure";
    EXPECT_EQ(run.settings.ERRFLAG, FALSE);
    OffscreenRun defaults;
    defaults.run(50);
    EXPECT_TRUE(run.screen.pixels != defaults.screen.pixels ||
                run.screen.palette != defaults.screen.palette)
        << "the picture is that of the defaults";
  }
  EXPECT_GT(examples, 0);
}

}  // namespace
}  // namespace velmora
