#!/usr/bin/env bash
# Builds the web page into OUTDIR: index.html, its script and style, velmora.js and velmora.wasm,
# and the example settings files in examples/, static files for any web server; and velmora.html,
# the same page in one file, which runs opened from the disk. First installs what is missing of
# what it needs (Debian's emscripten, scripts/packages-web.txt); the build goes to BUILDDIR
# (default build-web in the source tree).
#
#   bash web/build.sh OUTDIR [BUILDDIR]
set -euo pipefail
if [[ $# -lt 1 || $# -gt 2 ]]; then
  echo "usage: web/build.sh OUTDIR [BUILDDIR]" >&2
  exit 2
fi
source_dir=$(cd "$(dirname "$0")/.." && pwd)
out_dir=$1
build_dir=${2:-$source_dir/build-web}
bash "$source_dir/scripts/install-deps.sh" web
# Emscripten's JavaScript passes look for their Node.js modules (acorn) where Debian keeps them.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

emcmake cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" --target velmora-web -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
mkdir -p "$out_dir"
cp "$source_dir"/web/index.html "$source_dir"/web/page.js "$source_dir"/web/velmora.css \
  "$build_dir"/web/velmora.js "$build_dir"/web/velmora.wasm "$out_dir"/
mkdir -p "$out_dir"/examples
cp "$source_dir"/examples/*.txt "$out_dir"/examples/
python3 "$source_dir"/web/one_file_page.py "$out_dir"
