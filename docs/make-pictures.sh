#!/usr/bin/env bash
# Makes the README's pictures with velmora-render: the default animation and the rotating palette.
set -euo pipefail
cd "$(dirname "$0")/.."
render=${VELMORA_RENDER:-build/tools/velmora-render}
"$render" --frames 2000 --gif-every 4 --gif docs/velmora.gif
"$render" --frames 400 --gif-every 2 --gif docs/rotating.gif -- examples/rotating.txt
