#!/usr/bin/env bash
# Builds VELMORA with its benchmarks, runs them all and prints the table of every figure against
# its limit (median ratio of the repetitions, and its target):
#
#   bash bench/run.sh [REPETITIONS]     # 15 repetitions by default
#
# Everything is built in build-bench/; Google Benchmark's results go to
# build-bench/bench-results.json, the window's share of a core (bench/window_cpu.py, under Xvfb)
# to build-bench/window-cpu.json, the present pacing (bench/present_pacing.py) to
# build-bench/present-pacing.json, the GIFs against gifsicle's (bench/gif_size.py) to
# build-bench/gif-size.json, the web page's cost (bench/page_cpu.py) to build-bench/page-cpu.json.
# The exit code is 1 when a target is missed.
set -euo pipefail
cd "$(dirname "$0")/.."
repetitions=${1:-15}

bash scripts/install-deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_BENCHMARKS=ON \
  -DVELMORA_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j "$(nproc)" >/dev/null

results=build-bench/bench-results.json
echo "running the benchmarks, $repetitions repetitions each (a minute or two) ..." >&2
build-bench/bench/velmora_bench --benchmark_repetitions="$repetitions" \
  --benchmark_report_aggregates_only=true --benchmark_out="$results" \
  --benchmark_out_format=json >/dev/null

# The real screen's share of a core, under a virtual X server.
window_rows=build-bench/window-cpu.json
echo "measuring the window's share of a core (about half a minute) ..." >&2
python3 bench/window_cpu.py build-bench/tools/velmora "$window_rows"

# How evenly the real screen shows the frames, under a virtual X server.
pacing_rows=build-bench/present-pacing.json
echo "timing the presents of the real screen (about 40 seconds) ..." >&2
python3 bench/present_pacing.py build-bench/tools/velmora \
  build-bench/bench/libvelmora_present_times.so "$pacing_rows"

# velmora-render's GIFs against gifsicle -O3 on the same frames.
gif_rows=build-bench/gif-size.json
echo "making GIFs, ours and gifsicle's (about 20 seconds) ..." >&2
python3 bench/gif_size.py build-bench/tools/velmora-render build-bench/bench/velmora_full_frames \
  "$gif_rows"

# The web page's cost in headless chromium, through Debian's python3-selenium.
echo "building the web page and measuring it in chromium (about a minute) ..." >&2
bash web/build.sh build-bench/page build-bench/emscripten >/dev/null
page_rows=build-bench/page-cpu.json
/usr/bin/python3 bench/page_cpu.py build-bench/page "$page_rows"

python3 bench/report.py "$results" "$window_rows" "$pacing_rows" "$gif_rows" "$page_rows"
