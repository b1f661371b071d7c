// The command line of velmora-render.
//
//   velmora-render [--frames N] [--keys LIST] [--raw FILE] [--png FILE] [--scale N]
//                  [--gif FILE [--gif-every K] [--gif-fps F]] [--] [SETTINGS WORDS...]
//
// Poll k is the k-th keyboard poll of the run. --frames N (default 1000) types Space at poll N, so
// a run that is never paused draws exactly N frames. --keys takes comma-separated KEY@POLL items
// (tab@10,a@5,f1@7). --scale N writes the PNG and the GIF N x 320 by N x 240, square pixels.
// --gif films the run: a GIF frame of the screen at every K-th poll, with the animation shown at
// F frames (polls) a second; K defaults to the smallest that gives frames of 2/100 s or more. The
// words after the options, joined with single blanks, are the command tail.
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
// Browsers and most viewers show a GIF frame of less than 2/100 s for 1/10 s.
inline constexpr std::uint32_t kShortestGifDelay = 2;
// The longest a GIF frame can be shown, in hundredths of a second: --gif-every K at --gif-fps F
// must keep K / F within it.
inline constexpr std::uint64_t kLongestGifFrame = 65535;

struct RenderOptions {
  std::uint64_t frames = 1000;
  std::vector<ScriptedKey> keys;
  std::optional<std::string> rawPath;
  std::optional<std::string> pngPath;
  std::optional<std::string> gifPath;
  int scale = 0;               // 0: pictures of 320 x 200, as the screen is
  std::uint64_t gifEvery = 0;  // 0 until parsed: then given or chosen for gifFps
  std::uint32_t gifFps = kDefaultGifFps;
  std::string commandTail;
  bool help = false;
  bool version = false;
};

// Throws std::invalid_argument with a one-line message for a bad command line.
RenderOptions parseRenderOptions(const std::vector<std::string>& arguments);

// The smallest K for which a GIF frame every K polls lasts at least kShortestGifDelay at `fps`.
std::uint64_t gifEveryFor(std::uint32_t fps);

// A warning for a GIF whose frames would last less than kShortestGifDelay, or "".
std::string gifPaceWarning(const RenderOptions& options);

// Parses a --keys list; throws std::invalid_argument naming the bad item.
std::vector<ScriptedKey> parseKeyList(const std::string& list);

extern const std::string kRenderUsage;

}  // namespace velmora
