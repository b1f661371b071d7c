// The failures that come after the settings reader: a file that reads well may still end VELMORA
// once it runs (X=3E9 or R=100000 end it with "Overflow" in the first frame, a negative DP with
// ROTATECOLORS with "Subscript out of range" a few frames on). velmora-settings foresees them by
// running the very program off-screen for a bounded number of keyboard polls.
//
//   if (auto failure = laterFailure(commandTail, settings.PAUSED != FALSE)) {
//     std::cout << "frame " << failure->frame << ":" << failure->report;
//   }
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// Enough polls for the failures that come in the first frames, few enough that the explanation
// still comes at once.
inline constexpr std::uint64_t kForecastPolls = 100000;

struct LaterFailure {
  std::uint64_t frame;  // counted from 1: the frame step (and palette turn) it happened in
  std::string report;   // as the program writes it
};

// Runs the program with the command tail until Space at poll `polls`; a run that starts paused is
// resumed at the first poll, as Tab would resume it. The first failure, or nothing when the run
// ends well.
std::optional<LaterFailure> laterFailure(std::string_view commandTail, bool startsPaused,
                                         std::uint64_t polls = kForecastPolls);

}  // namespace velmora
