/*
 * Finds a free numbered name by trying each from 1 upwards, then hands the screen to the PNG
 * writer. Nothing is remembered between calls, so a deleted screenshot's number is used again:
 * with 0001 and 0003 present, the next is 0002.
 */
#include "screens/sdl/screenshots.h"

#include <array>
#include <cstdio>
#include <stdexcept>

#include "pictures/picture_files.h"

namespace velmora {
namespace {

// Twice the screen's width: every screen pixel two columns wide and 2.4 rows high on average.
constexpr int kScreenshotScale = 2;

}  // namespace

std::optional<std::filesystem::path> nextScreenshotPath(const std::filesystem::path& directory) {
  for (int number = 1; number <= 9999; ++number) {
    std::array<char, 32> name{};
    std::snprintf(name.data(), name.size(), "velmora-%04d.png", number);
    const std::filesystem::path path = directory / name.data();
    std::error_code error;
    // `exists` also answers false when the check itself fails, so the error is tested too and such
    // a name is passed over.
    if (!std::filesystem::exists(path, error) && !error) return path;
  }
  return std::nullopt;
}

void saveScreenshot(const Screen& screen, std::ostream& warnings,
                    const std::filesystem::path& directory) {
  const auto path = nextScreenshotPath(directory);
  if (!path) {
    warnings << "velmora: no free screenshot name velmora-0001.png ... velmora-9999.png left\n";
    return;
  }
  try {
    writePngScreen(screen, path->string(), PictureScale(kScreenshotScale));
  } catch (const std::runtime_error& error) {
    warnings << "velmora: " << error.what() << "\n";
  }
}

}  // namespace velmora
