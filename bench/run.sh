#!/usr/bin/env bash
# Builds VELMORA with its benchmarks, runs them all and prints the table of every figure against
# its limit (median ratio of the repetitions, and its target):
#
#   bash bench/run.sh [REPETITIONS]     # 15 repetitions by default
#
# Everything is built in build-bench/; Google Benchmark's results go to
# build-bench/bench-results.json, the window's share of a core (bench/window_cpu.py, under Xvfb)
# to build-bench/window-cpu.json, the terminal's bytes and share of a core
# (bench/terminal_output.py) to build-bench/terminal-output.json. The exit code is 1 when a
# target is missed.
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

# The terminal's bytes a second and share of a core, through a pseudo-terminal.
terminal_rows=build-bench/terminal-output.json
echo "measuring the terminal's output in each mode (about a minute) ..." >&2
python3 bench/terminal_output.py build-bench/tools/velmora "$terminal_rows" symbols sixel kitty

python3 bench/report.py "$results" "$window_rows" "$terminal_rows"
