#!/usr/bin/env python3
"""The Windows build's window (velmora.exe from scripts/build-windows.sh) at its default pace under
Wine, beside bench/window_cpu.py's figures of the Linux build: Xvfb with a 1920 x 1080 screen and
evilwm, velmora.exe's own CPU time and that of the prefix's wineserver, which passes Wine's calls
on, over ten seconds: running in a 960 x 720 window, full screen, and paused in the window.
Writes the rows of bench/run.sh's table as JSON.

    wine_window_cpu.py ZIP-FOLDER ROWS_JSON
"""

import os
import shutil
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "x_server"))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "windows"))
sys.path.insert(0, HERE)

from real_screen_tests import XSession, end, run_script  # noqa: E402
from rows import write_rows  # noqa: E402
from window_cpu import shares_of_a_core  # noqa: E402
from windows_tests import Wine, await_window, expect_exit  # noqa: E402

SIZE = (1920, 1080)


def measured(session, wine, velmora, pause=False, **variables):
    """The share of a core of velmora.exe and of the wineserver over ten seconds."""
    process = wine.start(velmora, **variables)
    try:
        window = await_window(session, "^VELMORA$")
        if pause:
            session.press(window, "Tab")
            time.sleep(0.5)
        shares = shares_of_a_core(process.pid, wine.server.pid)
        session.press(window, "space")
        expect_exit(process, "Space")
    finally:
        end(process)
    return shares


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    velmora, rows_path = os.path.join(os.path.abspath(sys.argv[1]), "velmora.exe"), sys.argv[2]
    folder = tempfile.mkdtemp(prefix="velmora-bench-wine-")
    window = {"VELMORA_WINDOWED": "1", "VELMORA_SCALE": "3"}
    try:
        with XSession(None, SIZE) as session, Wine(folder, session.env) as wine:
            in_window = measured(session, wine, velmora, **window)
            full_screen = measured(session, wine, velmora)
            paused = measured(session, wine, velmora, pause=True, **window)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    figure = "velmora.exe under Wine and Xvfb at the default pace: CPU over 10 s"

    def row(what, shares, limit):
        ours, server = shares
        return {"figure": f"{figure}, {what} ({ours:.1%} of a core, wineserver {server:.1%})",
                "limit": f"{limit:.0%} of one core", "ratio": (ours + server) / limit,
                "target": "<= 1"}
    write_rows([row("presenting in a 960 x 720 window", in_window, 0.10),
                row("presenting full screen at 1920 x 1080", full_screen, 0.10),
                row("paused in the window", paused, 0.02)], rows_path)


if __name__ == "__main__":
    run_script(main)
