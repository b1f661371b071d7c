// The whole program against its frame steps: velmora-render drawing a million frames with the
// defaults, as a process of its own, against a million frame steps in this one. The difference is
// what the driver, the keyboard poll and the tool add. (The tool's peak memory is measured by
// bench/run.sh, from outside.)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "animation/figure.h"
#include "side_by_side.h"
#include "started_program.h"

extern char** environ;

namespace velmora::bench {
namespace {

constexpr int kFrameCount = 1'000'000;

// Runs velmora-render --frames 1000000, its output thrown away, and waits for it.
void renderAMillionFrames() {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::string render = VELMORA_RENDER;
  std::string frames = "--frames";
  std::string count = std::to_string(kFrameCount);
  char* argv[] = {render.data(), frames.data(), count.data(), nullptr};
  pid_t pid = 0;
  const int error = posix_spawn(&pid, render.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (error != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    throw std::runtime_error("velmora-render did not run to its end");
  }
}

void wholeProgram(benchmark::State& state) {
  auto program = std::make_unique<StartedProgram>(1);
  const Settings start = program->settings;
  const Pair pair{"velmora-render --frames 1000000, defaults", "one million frame steps", "<= 1.3"};
  timeSideBySide(state, pair, renderAMillionFrames, [&] {
    Settings settings = start;
    for (int frame = 0; frame < kFrameCount; ++frame) frameStep(settings, program->display);
    benchmark::DoNotOptimize(settings);
  });
}
BENCHMARK(wholeProgram)
    ->Name("whole_program/render_1M_frames_vs_1M_frame_steps")
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora::bench
