#!/usr/bin/env bash
# How much of the settings reader the fuzz corpora reach: builds the settings file's fuzz targets
# with clang's source-based coverage in build-coverage/, replays the checked-in corpora and those
# that the fuzz runs grew in build-fuzz/corpus/, and prints llvm-cov's report of the reader's
# files and of velmora-settings's, which the reader's target runs too.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-coverage -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" \
  -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" >/dev/null
targets=(settings_reader number_rules)
cmake --build build-coverage -j "$(nproc)" --target "${targets[@]/%/_fuzzer}" >/dev/null
profiles=()
for name in "${targets[@]}"; do
  corpora=("tests/fuzz/corpus/$name")
  if [[ -d build-fuzz/corpus/$name ]]; then corpora+=("build-fuzz/corpus/$name"); fi
  LLVM_PROFILE_FILE="build-coverage/$name.profraw" \
    "build-coverage/tests/fuzz/${name}_fuzzer" "${corpora[@]}" 2>&1 | tail -n 1
  profiles+=("build-coverage/$name.profraw")
done
llvm-profdata-14 merge -o build-coverage/reader.profdata "${profiles[@]}"
llvm-cov-14 report build-coverage/tests/fuzz/settings_reader_fuzzer \
  -object build-coverage/tests/fuzz/number_rules_fuzzer \
  -instr-profile=build-coverage/reader.profdata \
  settings/*.cpp advice/settings_explainer.cpp advice/record_listing.cpp
