#!/usr/bin/env python3
"""The real screen's share of a core: velmora in a 960 x 720 window under Xvfb at its default
pace, measured from its own CPU time over ten seconds running and ten seconds paused, and over ten
seconds of "Hit any key" in a terminal after a failure before the window. Writes the three rows of
bench/run.sh's table as JSON.

    window_cpu.py VELMORA ROWS_JSON
"""

import json
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "x_server"))

from endings_tests import HIT_ANY_KEY, await_output  # noqa: E402  (needs the path)
from real_screen_tests import Velmora, XSession, cpu_seconds  # noqa: E402

SECONDS = 10


def share_of_a_core(pid):
    """The share of one core the process uses over the next SECONDS seconds."""
    cpu = cpu_seconds(pid)
    started = time.monotonic()
    time.sleep(SECONDS)
    return (cpu_seconds(pid) - cpu) / (time.monotonic() - started)


def report_waiting_in_a_terminal(session, velmora):
    """The share of a core while a settings file's failure waits for its key in the terminal."""
    with tempfile.TemporaryDirectory(prefix="velmora-bench-") as directory:
        settings = os.path.join(directory, "overflowing.txt")
        with open(settings, "wb") as file:
            file.write(b"DX=1E39\r\n")
        run = Velmora(session, velmora, [settings], interactive=True, window=False)
        try:
            await_output(run, HIT_ANY_KEY)
            time.sleep(0.5)
            waiting = share_of_a_core(run.process.pid)
            os.write(run.terminal, b"x")
            run.expect_end("a key in the terminal")
        finally:
            run.kill()
    return waiting


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    velmora, rows_path = os.path.abspath(sys.argv[1]), sys.argv[2]
    with XSession() as session:
        run = Velmora(session, velmora, VELMORA_WINDOWED="1", VELMORA_SCALE="3")
        try:
            running = share_of_a_core(run.process.pid)
            session.press(run.window, "Tab")
            time.sleep(0.5)
            paused = share_of_a_core(run.process.pid)
            session.press(run.window, "space")
            run.expect_end("Space")
        finally:
            run.kill()
        waiting = report_waiting_in_a_terminal(session, velmora)
    window = "velmora in a 960 x 720 window under Xvfb, default pace"
    rows = [
        {"figure": f"{window}, running: CPU over {SECONDS} s ({running:.1%} of a core)",
         "limit": "15 % of one core", "ratio": running / 0.15, "target": "<= 1"},
        {"figure": f"{window}, paused: CPU over {SECONDS} s ({paused:.2%} of a core)",
         "limit": "1 % of one core", "ratio": paused / 0.01, "target": "<= 1"},
        {"figure": "velmora's failure report before the window, waiting for a key in a terminal: "
                   f"CPU over {SECONDS} s ({waiting:.2%} of a core)",
         "limit": "1 % of one core", "ratio": waiting / 0.01, "target": "<= 1"},
    ]
    with open(rows_path, "w") as f:
        json.dump(rows, f)


if __name__ == "__main__":
    main()
