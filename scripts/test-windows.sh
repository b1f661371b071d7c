#!/usr/bin/env bash
# Builds VELMORA for Windows (scripts/build-windows.sh) and tests the zip's programs under Wine
# against a Linux build of velmora-render and velmora-settings, in a tree of their own
# (build-windows/linux), with CTest: the test labelled windows (tests/windows/).
#
#   bash scripts/test-windows.sh      (as root, or with sudo at hand, like build-windows.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${VELMORA_WINDOWS_BUILD:-$root/build-windows}
bash "$root/scripts/build-windows.sh"
bash "$root/scripts/install-deps.sh" run
bash "$root/scripts/install-deps.sh" windows-test
cmake -S "$root" -B "$out/linux" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_TESTS=OFF \
  -DVELMORA_WINDOWS_BUILD="$out" >/dev/null
cmake --build "$out/linux" -j "$(($(nproc) < 6 ? $(nproc) : 6))" --target velmora-render \
  velmora-settings >/dev/null
ctest --test-dir "$out/linux" -L windows --output-on-failure
