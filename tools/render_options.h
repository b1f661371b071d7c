// The command line of velmora-render.
//
//   velmora-render [--frames N] [--keys LIST] [--raw FILE] [--png FILE]
//                  [--gif FILE [--gif-every K] [--gif-fps F]] [--] [SETTINGS WORDS...]
//
// Poll k is the k-th keyboard poll of the run. --frames N (default 1000) types Space at poll N, so
// a run that is never paused draws exactly N frames. --keys takes comma-separated KEY@POLL items
// (tab@10,a@5,f1@7). --gif films the run: a GIF frame of the screen at every K-th poll, with the
// animation shown at F frames (polls) a second. The words after the options, joined with single
// blanks, are the command tail.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "display/pace.h"
#include "tools/command_tail.h"

namespace velmora {

struct ScriptedKey {
  std::string keystroke;
  std::uint64_t poll;
};

// The pace at which a GIF shows the animation unless told otherwise: that of the real screen.
inline constexpr std::uint32_t kDefaultGifFps = kDefaultFramesPerSecond;
inline constexpr std::uint32_t kMostGifFps = 1000;
// The longest a GIF frame can be shown, in hundredths of a second: --gif-every K at --gif-fps F
// must keep K / F within it.
inline constexpr std::uint64_t kLongestGifFrame = 65535;

struct RenderOptions {
  std::uint64_t frames = 1000;
  std::vector<ScriptedKey> keys;
  std::optional<std::string> rawPath;
  std::optional<std::string> pngPath;
  std::optional<std::string> gifPath;
  std::uint64_t gifEvery = 1;
  std::uint32_t gifFps = kDefaultGifFps;
  std::string commandTail;
  bool help = false;
  bool version = false;
};

// Throws std::invalid_argument with a one-line message for a bad command line.
RenderOptions parseRenderOptions(const std::vector<std::string>& arguments);

// Parses a --keys list; throws std::invalid_argument naming the bad item.
std::vector<ScriptedKey> parseKeyList(const std::string& list);

extern const std::string kRenderUsage;

}  // namespace velmora
