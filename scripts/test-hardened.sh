#!/usr/bin/env bash
# The hardened half of the tests: the whole test suite again in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer, then every fuzz target under libFuzzer for a bounded time, all of
# them at once, and velmora-settings against the reference model of the reader on the settings
# files that the fuzzer came to. Any finding fails the script; what a fuzz target found is kept
# in build-fuzz/findings/<target>/, its log next to it.
#
#   bash scripts/test-hardened.sh            # called by scripts/test.sh
#   VELMORA_FUZZ_SECONDS=600 bash scripts/test-hardened.sh
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
fuzz_seconds=${VELMORA_FUZZ_SECONDS:-60}

# The leak check is on by default; velmora, the real screen's program, turns it off for itself
# (tools/velmora_sanitizer_options.cpp).
export ASAN_OPTIONS=detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
if [[ -x /usr/bin/llvm-symbolizer-14 ]]; then export ASAN_SYMBOLIZER_PATH=/usr/bin/llvm-symbolizer-14; fi

echo "== the test suite under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j "$jobs"
# The web page is built by Emscripten, not by this build: the ordinary test run covers it.
ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -E '^web_page_'

echo "== the fuzz targets, ${fuzz_seconds} s each"
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DVELMORA_FUZZ=ON -DVELMORA_BUILD_TESTS=OFF >/dev/null
cmake --build build-fuzz -j "$jobs"

# Runs one fuzz target, with the flags in tests/fuzz/<name>.options if there are any: new inputs
# go to build-fuzz/corpus/<name> (the checked-in corpus is only read), findings to
# build-fuzz/findings/<name>/.
fuzz() {
  local name=$1
  local findings=build-fuzz/findings/$name
  local options=(-max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=1024
    -print_final_stats=1 -artifact_prefix="$findings/")
  if [[ -f tests/fuzz/$name.options ]]; then mapfile -t -O ${#options[@]} options <"tests/fuzz/$name.options"; fi
  mkdir -p "build-fuzz/corpus/$name" "$findings"
  "build-fuzz/tests/fuzz/${name}_fuzzer" "${options[@]}" \
    "build-fuzz/corpus/$name" "tests/fuzz/corpus/$name" >"$findings.log" 2>&1
}

names=()
pids=()
for corpus in tests/fuzz/corpus/*/; do
  name=$(basename "$corpus")
  fuzz "$name" &
  names+=("$name")
  pids+=($!)
done

failed=0
for i in "${!names[@]}"; do
  name=${names[$i]}
  log=build-fuzz/findings/$name.log
  if wait "${pids[$i]}"; then
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "$name: ${executions:-?} executions, no finding"
  else
    echo "$name: FINDING (the input in build-fuzz/findings/$name/, the log in $log)"
    tail -n 60 "$log"
    failed=1
  fi
done

echo "== the settings files the fuzzer came to, against the reference model of the reader"
python3 tests/model/compare_settings.py build-sanitize/tools/velmora-settings \
  --files build-fuzz/corpus/settings_reader | tail -n 20 || failed=1
exit "$failed"
