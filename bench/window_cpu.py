#!/usr/bin/env python3
"""The real screen's share of a core: velmora in a 960 x 720 window under Xvfb at its default
pace, measured from its own CPU time over ten seconds running and ten seconds paused. Writes the
two rows of bench/run.sh's table as JSON.

    window_cpu.py VELMORA ROWS_JSON
"""

import json
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "x_server"))

from real_screen_tests import Velmora, XSession, cpu_seconds  # noqa: E402  (needs the path)

SECONDS = 10


def share_of_a_core(pid):
    """The share of one core the process uses over the next SECONDS seconds."""
    cpu = cpu_seconds(pid)
    started = time.monotonic()
    time.sleep(SECONDS)
    return (cpu_seconds(pid) - cpu) / (time.monotonic() - started)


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
    window = "velmora in a 960 x 720 window under Xvfb, default pace"
    rows = [
        {"figure": f"{window}, running: CPU over {SECONDS} s ({running:.1%} of a core)",
         "limit": "15 % of one core", "ratio": running / 0.15, "target": "<= 1"},
        {"figure": f"{window}, paused: CPU over {SECONDS} s ({paused:.2%} of a core)",
         "limit": "1 % of one core", "ratio": paused / 0.01, "target": "<= 1"},
    ]
    with open(rows_path, "w") as f:
        json.dump(rows, f)


if __name__ == "__main__":
    main()
