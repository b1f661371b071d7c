/*
 * Checks, in a fresh temporary directory, that nextScreenshotPath gives the lowest number from
 * 0001 up that no file holds, so that a gap is filled before the count goes past the highest file.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "display/sdl/screenshots.h"

namespace velmora {
namespace {

TEST(Screenshots, TakeTheFirstFreeNumber) {
  std::string name = (std::filesystem::temp_directory_path() / "velmora-shots-XXXXXX").string();
  // mkdtemp writes the chosen name over the six X's in place, so the path can be built from `name`
  // only after this call.
  ASSERT_NE(mkdtemp(name.data()), nullptr);
  const std::filesystem::path directory(name);
  EXPECT_EQ(nextScreenshotPath(directory), directory / "velmora-0001.png");
  std::ofstream(directory / "velmora-0001.png") << "x";
  std::ofstream(directory / "velmora-0003.png") << "x";
  EXPECT_EQ(nextScreenshotPath(directory), directory / "velmora-0002.png");
  std::ofstream(directory / "velmora-0002.png") << "x";
  EXPECT_EQ(nextScreenshotPath(directory), directory / "velmora-0004.png");
  std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace velmora
