/*
 * Checks which file name the next screenshot gets and what the saved picture holds, working in
 * temporary directories so that the numbering starts at 0001.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "pictures/picture_files.h"
#include "screens/sdl/screenshots.h"
#include "temporary_directory.h"

namespace velmora {
namespace {

TEST(Screenshots, TakeTheFirstFreeNumber) {
  // mkdtemp overwrites the six X in place, so the string must be writable and is read only
  // afterwards.
  std::string name = (std::filesystem::temp_directory_path() / "velmora-shots-XXXXXX").string();
  ASSERT_NE(mkdtemp(name.data()), nullptr);
  const std::filesystem::path directory(name);
  EXPECT_EQ(nextScreenshotPath(directory), directory / "velmora-0001.png");
  std::ofstream(directory / "velmora-0001.png") << "x";
  std::ofstream(directory / "velmora-0003.png") << "x";
  // The lowest gap wins, not the number after the highest: with 1 and 3 taken the answer is 2, and
  // once 2 exists it is 4.
  EXPECT_EQ(nextScreenshotPath(directory), directory / "velmora-0002.png");
  std::ofstream(directory / "velmora-0002.png") << "x";
  EXPECT_EQ(nextScreenshotPath(directory), directory / "velmora-0004.png");
  std::filesystem::remove_all(directory);
}

std::string contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// What the user saw: the picture --scale 2 writes, 640 x 480 with square pixels.
TEST(Screenshots, SaveTheScreenInItsShapeOfFourToThree) {
  const TemporaryDirectory temporary;
  Screen screen;
  for (std::size_t i = 0; i < screen.pixels.size(); ++i) {
    // 251 does not divide the row length of 320, so each row starts 69 further on than the one
    // above and shifted rows would show.
    screen.pixels[i] = static_cast<std::uint8_t>(i % 251);
  }
  screen.palette[7] = {63, 0, 21};
  std::ostringstream warnings;
  saveScreenshot(screen, warnings, temporary.path());
  EXPECT_EQ(warnings.str(), "");
  const std::filesystem::path expected = temporary.path() / "scaled.png";
  writePngScreen(screen, expected.string(), PictureScale(2));
  const std::string saved = contents(temporary.path() / "velmora-0001.png");
  // A PNG holds its width and height as big-endian words from byte 16: 0x0280 is 640 and 0x01E0 is
  // 480. The explicit length keeps the zero bytes.
  EXPECT_EQ(saved.substr(16, 8), std::string("\0\0\2\x80\0\0\1\xe0", 8));  // 640 x 480
  EXPECT_EQ(saved[25], 3);                                                 // indexed
  EXPECT_TRUE(saved == contents(expected));
}

}  // namespace
}  // namespace velmora
