// Timing a figure side by side with its limit.
//
// The machines these run on are shared and noisy, so no benchmark here judges an absolute time.
// Each one times two pieces of work, the figure and the limit it is held to, alternately within
// every iteration (which of them goes first swaps each time), and reports their ratio as the
// counter "ratio". Its label names the figure, the limit and the target, separated by " | ", for
// the table that bench/run.sh prints from the median ratios of its repetitions.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace velmora::bench {

// What a benchmark measures, against what, and the bound its ratio must keep, e.g. "<= 1.5".
struct Pair {
  std::string figure;
  std::string limit;
  std::string target;
};

// The label that bench/run.sh reads the figure, the limit and the target from.
inline std::string labelOf(const Pair& pair) {
  return pair.figure + " | " + pair.limit + " | " + pair.target;
}

// Runs `figure()` and `limit()` once each per iteration and sets the counters "ratio" (figure
// time / limit time), "figure_ns" and "limit_ns" (mean time of one call of each).
template <typename Figure, typename Limit>
void timeSideBySide(benchmark::State& state, const Pair& pair, Figure&& figure, Limit&& limit) {
  using Clock = std::chrono::steady_clock;
  Clock::duration figureTime{};
  Clock::duration limitTime{};
  bool figureFirst = true;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (figureFirst) {
      figure();
    } else {
      limit();
    }
    const auto middle = Clock::now();
    if (figureFirst) {
      limit();
    } else {
      figure();
    }
    const auto end = Clock::now();
    (figureFirst ? figureTime : limitTime) += middle - start;
    (figureFirst ? limitTime : figureTime) += end - middle;
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    figureFirst = !figureFirst;
  }
  const auto iterations = static_cast<double>(state.iterations());
  const auto nanoseconds = [&](Clock::duration total) {
    return std::chrono::duration<double, std::nano>(total).count() / iterations;
  };
  state.counters["ratio"] =
      static_cast<double>(figureTime.count()) / static_cast<double>(limitTime.count());
  state.counters["figure_ns"] = nanoseconds(figureTime);
  state.counters["limit_ns"] = nanoseconds(limitTime);
  state.SetLabel(labelOf(pair));
}

// For work done once a frame: the share of one core that `state`'s figure takes at the real
// screen's 70 frames a second, over `share` (0.01 for 1 %), becomes the ratio; the counter
// "core_percent" keeps the share itself.
inline void holdToShareOfCore(benchmark::State& state, double perFrameCalls, double share) {
  constexpr double kFramesPerSecond = 70;
  const double perFrameNs = state.counters["figure_ns"] / perFrameCalls;
  const double coreShare = perFrameNs * 1e-9 * kFramesPerSecond;
  state.counters["core_percent"] = 100 * coreShare;
  state.counters["ratio"] = coreShare / share;
}

}  // namespace velmora::bench
