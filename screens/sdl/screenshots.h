// PrintScreen: the screen model saved as velmora-NNNN.png in the current directory, the first
// number from 0001 whose file does not exist yet. The picture is what the screen shows: 640 x 480,
// 4:3 with square pixels, indexed with the screen's palette.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>

#include "display/screen.h"

namespace velmora {

// The first velmora-NNNN.png (0001...9999) not yet in `directory`; nothing when all are taken.
std::optional<std::filesystem::path> nextScreenshotPath(const std::filesystem::path& directory);

// Saves the screen as the next screenshot in `directory`; a file that cannot be written is
// reported on `warnings`, and the program goes on.
void saveScreenshot(const Screen& screen, std::ostream& warnings,
                    const std::filesystem::path& directory = ".");

}  // namespace velmora
