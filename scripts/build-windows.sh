#!/usr/bin/env bash
# Builds VELMORA for 64-bit Windows on Debian 12 and packs it as velmora-windows-x86_64.zip in the
# project's root: velmora.exe, velmora.scr, velmora-render.exe, velmora-settings.exe, the examples,
# README.txt and the licences of what is linked in. Everything is linked statically: unzip and run.
#
#   bash scripts/build-windows.sh            (as root, or with sudo at hand)
#
# It installs what it needs from Debian's archive (mingw-w64, zlib for mingw-w64, zip, mandoc;
# scripts/packages-windows.txt), adds the archive's source entries when apt has none, and builds
# SDL2, libpng and giflib for x86_64-w64-mingw32 from Debian's own source packages into
# build-windows/prefix. Run again, it builds only what changed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${VELMORA_WINDOWS_BUILD:-$root/build-windows}
target=x86_64-w64-mingw32
prefix=$out/prefix
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=$(($(nproc) < 6 ? $(nproc) : 6))

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)

# apt-get source needs deb-src entries: the same archive and suites as the binary ones.
add_source_entries() {
  grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/ && return
  local list=/etc/apt/sources.list.d/debian.sources
  [[ -f $list ]] || { echo "build-windows: no $list to take the archive from" >&2; exit 1; }
  sed 's/^Types:.*/Types: deb-src/' "$list" |
    "${sudo[@]}" tee /etc/apt/sources.list.d/velmora-deb-src.sources >/dev/null
  "${sudo[@]}" apt-get update -qq </dev/null
}

# Debian's source package $1, unpacked with Debian's patches under $out/sources; prints its folder.
unpack_source() {
  local package=$1 folder
  mkdir -p "$out/sources/$package"
  folder=$(find "$out/sources/$package" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  if [[ -z $folder ]]; then
    (cd "$out/sources/$package" && apt-get source -qq "$package" >/dev/null 2>&1 </dev/null) ||
      { echo "build-windows: apt-get source $package failed" >&2; exit 1; }
    folder=$(find "$out/sources/$package" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  fi
  echo "$folder"
}

cmake_for_windows() {
  cmake -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DVELMORA_WINDOWS_PREFIX="$prefix" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
}

# Each library is built once: its stamp in the prefix says so.
build_sdl2() {
  local source
  source=$(unpack_source libsdl2)
  cmake_for_windows -S "$source" -B "$out/libs/sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  cmake --build "$out/libs/sdl2" -j "$jobs" >/dev/null
  cmake --install "$out/libs/sdl2" >/dev/null
  # The programs have main functions of their own (SDL_MAIN_HANDLED), and velmora.exe a console.
  sed -i -e 's/-lmingw32//g' -e 's/-mwindows//g' -e 's/-lSDL2main//g' -e 's/-Dmain=SDL_main//' \
    "$prefix/lib/pkgconfig/sdl2.pc"
  install -D -m 644 "$source/LICENSE.txt" "$prefix/licences/SDL2.txt"
}

build_png() {
  local source
  source=$(unpack_source libpng1.6)
  cmake_for_windows -S "$source" -B "$out/libs/png" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
    -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DZLIB_LIBRARY=/usr/$target/lib/libz.a \
    -DZLIB_INCLUDE_DIR=/usr/$target/include
  cmake --build "$out/libs/png" -j "$jobs" >/dev/null
  cmake --install "$out/libs/png" >/dev/null
  install -D -m 644 "$source/LICENSE" "$prefix/licences/libpng.txt"
  # zlib comes built from Debian's libz-mingw-w64-dev; its licence is in its copyright file.
  install -D -m 644 /usr/share/doc/libz-mingw-w64-dev/copyright "$prefix/licences/zlib.txt"
}

# giflib has no build for Windows of its own: its library is a handful of C files.
build_gif() {
  local source objects=() file
  source=$(unpack_source giflib)
  mkdir -p "$out/libs/gif" "$prefix/lib/pkgconfig" "$prefix/include"
  for file in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray quantize; do
    $target-gcc-posix -O2 -c "$source/$file.c" -o "$out/libs/gif/$file.o"
    objects+=("$out/libs/gif/$file.o")
  done
  rm -f "$prefix/lib/libgif.a"
  $target-gcc-ar-posix rcs "$prefix/lib/libgif.a" "${objects[@]}"
  install -m 644 "$source/gif_lib.h" "$prefix/include/"
  printf '%s\n' "prefix=$prefix" 'Name: libgif' 'Description: Loads and saves GIF files' \
    'Version: 5.2.1' 'Cflags: -I${prefix}/include' 'Libs: -L${prefix}/lib -lgif' \
    >"$prefix/lib/pkgconfig/libgif.pc"
  install -D -m 644 "$source/COPYING" "$prefix/licences/giflib.txt"
}

build_library() {
  [[ -f $prefix/built-$1 ]] && return
  echo "build-windows: building $1 for Windows from Debian's source package"
  "build_$1"
  touch "$prefix/built-$1"
}

bash "$root/scripts/install-deps.sh" windows
add_source_entries
for library in sdl2 png gif; do build_library "$library"; done

# The build runs velmora-render.exe once, for the icon: under Wine, in a prefix of its own.
emulator=$out/wine-run
printf '%s\n' '#!/bin/sh' \
  "mkdir -p '$out/wine-tmp'" "export WINEPREFIX='$out/wine' TMPDIR='$out/wine-tmp'" \
  "export WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='" \
  'exec wine "$@"' >"$emulator"
chmod +x "$emulator"
cmake_for_windows -S "$root" -B "$out/velmora" -DVELMORA_BUILD_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator"
status=0
cmake --build "$out/velmora" -j "$jobs" >"$out/build.log" 2>&1 || status=$?
WINEPREFIX="$out/wine" TMPDIR="$out/wine-tmp" wineserver -k 2>/dev/null || true
if [[ $status -ne 0 ]]; then
  tail -n 40 "$out/build.log" >&2
  exit "$status"
fi

# The zip: the programs, stripped of their debugging symbols, and what a user reads.
stage=$out/zip/velmora
rm -rf "$out/zip"
mkdir -p "$stage/examples" "$stage/licences"
for program in velmora.exe velmora.scr velmora-render.exe velmora-settings.exe; do
  $target-strip -o "$stage/$program" "$out/velmora/tools/$program"
done
cp "$root"/examples/*.txt "$stage/examples/"
cp "$root/LICENSE" "$stage/licences/VELMORA.txt"
cp "$prefix"/licences/*.txt "$stage/licences/"
# The C++ runtime (GCC's, with its runtime exception) and mingw-w64's C runtime and threads.
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licences/gcc-runtime.txt"
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$stage/licences/mingw-w64-runtime.txt"
bash "$root/scripts/windows-readme.sh" >"$stage/README.txt"
zip=$root/velmora-windows-x86_64.zip
rm -f "$zip"
(cd "$out/zip" && zip -q -r -X "$zip" velmora)
echo "build-windows: $zip ($(du -k "$zip" | cut -f1) KiB)"
