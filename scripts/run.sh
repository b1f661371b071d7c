#!/usr/bin/env bash
# Installs what building VELMORA needs, builds it and runs it in the caller's folder: the
# arguments name a settings file, as they do for the program itself.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" run
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build" -j "$(nproc)" >/dev/null
exec "$root/build/tools/velmora" "$@"
