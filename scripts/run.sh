#!/usr/bin/env bash
# Installs what is missing, builds VELMORA and runs it; the arguments name a settings file.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" >/dev/null
exec build/tools/velmora "$@"
