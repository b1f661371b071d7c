#!/usr/bin/env bash
# Builds VELMORA with its benchmarks, runs them all and prints the table of every figure against
# its limit: the minimum, median and maximum ratio of its repetitions, with its target, judged on
# the median, and the machine's cores and load:
#
#   bash bench/run.sh [REPETITIONS [RUNS]]   # 15 repetitions of each benchmark, 3 runs of each
#                                            # measurement of a whole program, by default
#
# Everything is built in build-bench/; Google Benchmark's results go to
# build-bench/bench-results.json, each run of the other measurements to build-bench/NAME-N.json:
# the window's share of a core (bench/window_cpu.py; the Windows build's under Wine,
# bench/wine_window_cpu.py, where build-windows/ has it), the pacing of its presents
# (bench/present_pacing.py), both under Xvfb; the terminal's bytes and share of a core
# (bench/terminal_output.py); the GIFs against gifsicle's (bench/gif_size.py); the web page's cost
# in headless chromium (bench/page_cpu.py). The exit code is 1 when a target is missed.
set -euo pipefail
cd "$(dirname "$0")/.."
repetitions=${1:-15}
runs=${2:-3}

bash scripts/install-deps.sh test
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_BENCHMARKS=ON \
  -DVELMORA_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j "$(nproc)" >/dev/null
bash web/build.sh build-bench/page build-bench/emscripten >/dev/null

results=build-bench/bench-results.json
echo "running the benchmarks, $repetitions repetitions each (a minute or two) ..." >&2
build-bench/bench/velmora_bench --benchmark_repetitions="$repetitions" \
  --benchmark_display_aggregates_only=true --benchmark_out="$results" \
  --benchmark_out_format=json >/dev/null

# Runs a measurement RUNS times: `measure NAME COMMAND...` gives the command each run's file of
# rows where it names ROWS, and adds the group of those files to the report's arguments.
groups=()
measure() {
  local name=$1 files=() file
  shift
  for run in $(seq "$runs"); do
    echo "$name, run $run of $runs ..." >&2
    file=build-bench/$name-$run.json
    "${@/#ROWS/$file}" 2>/dev/null
    files+=("$file")
  done
  groups+=("$(IFS=,; echo "${files[*]}")")
}
measure window-cpu python3 bench/window_cpu.py build-bench/tools/velmora ROWS
# The Windows build's window under Wine, where scripts/build-windows.sh has built it.
if [[ -d build-windows/zip/velmora ]]; then
  measure wine-window-cpu python3 bench/wine_window_cpu.py build-windows/zip/velmora ROWS
fi
measure present-pacing python3 bench/present_pacing.py build-bench/tools/velmora \
  build-bench/bench/libvelmora_present_times.so ROWS
# The terminal's bytes a second and share of a core, through a pseudo-terminal.
measure terminal-output python3 bench/terminal_output.py build-bench/tools/velmora ROWS \
  symbols sixel kitty rotating
measure gif-size python3 bench/gif_size.py build-bench/tools/velmora-render \
  build-bench/bench/velmora_full_frames ROWS
# Debian's python3, which has selenium.
measure page-cpu /usr/bin/python3 bench/page_cpu.py build-bench/page ROWS

python3 bench/report.py "$results" "${groups[@]}"
