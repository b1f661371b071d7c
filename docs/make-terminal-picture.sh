#!/usr/bin/env bash
# Makes docs/terminal.md's picture of VELMORA: velmora in xterm (24-bit colour block
# characters) under a virtual X server, eight seconds into the default animation.
set -euo pipefail
cd "$(dirname "$0")/.."
velmora=$(realpath "${VELMORA:-build/tools/velmora}")
work=$(mktemp -d)
trap 'kill "${xterm:-}" "${server:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
server=$!
while [[ ! -s "$work/display" ]]; do sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
TERM=xterm-256color COLORTERM=truecolor VELMORA_TERMINAL=1 VELMORA_TERMINAL_MODE=symbols \
  xterm -fa 'DejaVu Sans Mono' -fs 9 -geometry 110x36+0+0 \
  -e sh -c "echo \$WINDOWID > $work/window; exec $velmora" &
xterm=$!
sleep 8
import -window "$(cat "$work/window")" docs/terminal.png
