#!/usr/bin/env bash
# Writes the Windows zip's README.txt on standard output: how to run VELMORA and its screensaver on
# Windows, then the manual pages as plain text (mandoc, without its bold and underlining), the
# example settings files named as the zip has them. Lines end in CR LF, as Notepad wants.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
{
  cat <<'TEXT'
VELMORA for Windows
===================

Unzip the folder anywhere and run the programs in it: nothing is installed.

  velmora.exe            the animation, full screen (Alt+Enter: a window; Tab pauses and
                         resumes it; Space ends it; PrintScreen saves velmora-NNNN.png).
                         Started from a command prompt, the words after it name a settings
                         file:  velmora.exe examples\fast.txt
  velmora.scr            the animation as a screensaver. Right-click it and choose Install:
                         Screen Saver Settings opens with VELMORA chosen. It reads its settings
                         from velmora.txt in its own folder (copy an example there and rename
                         it); without that file, it runs with the defaults. Its Settings
                         button says where the file is.
  velmora-render.exe     renders the animation to PNG, raw or GIF files without a window.
  velmora-settings.exe   shows how VELMORA reads a settings file.
  examples\              example settings files.
  licences\              the licences of VELMORA and of what is built into the programs.

Set VELMORA_WINDOWED=1, VELMORA_SCALE=N or VELMORA_FPS=N in the environment as the manual
below says. The terminal screen (VELMORA_TERMINAL) is not there on Windows.

The manual pages follow.

TEXT
  for page in velmora.6 velmora-render.1 velmora-settings.1; do
    echo
    sed 's|/usr/share/velmora/examples/|examples\\\\|g; s|/usr/share/velmora/examples|examples|g' \
      "$root/man/$page" | mandoc -Tutf8 -Owidth=78 | col -bx
  done
} | sed 's/$/\r/'
