// The command line of velmora-render.
//
//   velmora-render [--frames N] [--keys LIST] [--raw FILE] [--png FILE] [--] [SETTINGS WORDS...]
//
// Poll k is the k-th keyboard poll of the run. --frames N (default 1000) types Space at poll N, so
// a run that is never paused draws exactly N frames. --keys takes comma-separated KEY@POLL items
// (tab@10,a@5,f1@7). The words after the options, joined with single blanks, are the command tail.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/command_tail.h"

namespace velmora {

struct ScriptedKey {
  std::string keystroke;
  std::uint64_t poll;
};

struct RenderOptions {
  std::uint64_t frames = 1000;
  std::vector<ScriptedKey> keys;
  std::optional<std::string> rawPath;
  std::optional<std::string> pngPath;
  std::string commandTail;
  bool help = false;
  bool version = false;
};

// Throws std::invalid_argument with a one-line message for a bad command line.
RenderOptions parseRenderOptions(const std::vector<std::string>& arguments);

// Parses a --keys list; throws std::invalid_argument naming the bad item.
std::vector<ScriptedKey> parseKeyList(const std::string& list);

extern const char* const kRenderUsage;

}  // namespace velmora
