/*
 * Each save probes the numbered names on disk afresh, so no counter is kept between saves and the
 * number of a deleted file is used again.
 */
#include "display/sdl/screenshots.h"

#include <array>
#include <cstdio>
#include <stdexcept>

#include "pictures/picture_files.h"

namespace velmora {

std::optional<std::filesystem::path> nextScreenshotPath(const std::filesystem::path& directory) {
  for (int number = 1; number <= 9999; ++number) {
    std::array<char, 32> name{};
    std::snprintf(name.data(), name.size(), "velmora-%04d.png", number);
    const std::filesystem::path path = directory / name.data();
    std::error_code error;
    // With the error_code overload a failed check does not throw: that name counts as taken, and a
    // directory where every check fails ends in nullopt.
    if (!std::filesystem::exists(path, error) && !error) return path;
  }
  return std::nullopt;
}

void saveScreenshot(const Screen& screen, std::ostream& warnings) {
  const auto path = nextScreenshotPath(".");
  if (!path) {
    warnings << "velmora: no free screenshot name velmora-0001.png ... velmora-9999.png left\n";
    return;
  }
  try {
    writePngScreen(screen, path->string());
  } catch (const std::runtime_error& error) {
    warnings << "velmora: " << error.what() << "\n";
  }
}

}  // namespace velmora
