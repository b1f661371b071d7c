#!/usr/bin/env python3
"""How evenly the real screen shows the frames: velmora under Xvfb (a 1920 x 1080 screen) at its
default pace, in a 960 x 720 window, in a 960 x 720 window of a screensaver's host and full
screen; and natively on Wayland, under a headless sway (1920 x 1080, refreshed 70 times a second,
the pace's own rate; windows floating at the size they ask for), in a 960 x 720 window and full
screen; with bench/present_times.cpp preloaded to note the moment of every present. Over SECONDS
seconds of each run it counts the presents a second and takes the spread of the intervals between
them (their standard deviation). Writes the rows of bench/run.sh's table as JSON.

    present_pacing.py VELMORA PRESENT_TIMES_LIBRARY ROWS_JSON

Xvfb takes the display number that VELMORA_BENCH_DISPLAY gives, else one it picks itself.
"""

import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "x_server"))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "wayland"))

from real_screen_tests import XSession, run_script  # noqa: E402  (needs the path)
from screensaver_tests import Host  # noqa: E402
from sway_session import SwaySession  # noqa: E402

sys.path.insert(0, HERE)
from rows import write_rows  # noqa: E402

SECONDS = 10
SETTLE = 1.5  # seconds for the window to appear and the first frames to pass
SIZE = (1920, 1080)


def present_times(session, velmora, library, window=None, **variables):
    """The moments (seconds, monotonic clock) of the presents of one run within its SECONDS."""
    with tempfile.TemporaryDirectory(prefix="velmora-pacing-") as directory:
        times = os.path.join(directory, "times.txt")
        env = dict(session.env, LD_PRELOAD=library, VELMORA_PRESENT_TIMES=times, **variables)
        if window is not None:
            env["XSCREENSAVER_WINDOW"] = window
        process = subprocess.Popen([velmora], cwd=directory, env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            time.sleep(SETTLE)
            start = time.monotonic()
            time.sleep(SECONDS)
            end = time.monotonic()
            process.send_signal(signal.SIGTERM)  # ends it as Space does
            process.wait(timeout=10)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
        with open(times) as f:
            moments = [int(line) / 1e9 for line in f]
    return [t for t in moments if start <= t <= end]


def pacing(moments):
    """Presents a second and the intervals' standard deviation and longest, in milliseconds."""
    intervals = [1000 * (b - a) for a, b in zip(moments, moments[1:])]
    rate = len(intervals) / (moments[-1] - moments[0])
    return rate, statistics.pstdev(intervals), max(intervals)


def rows_for(mode, moments, where="under Xvfb"):
    rate, spread, longest = pacing(moments)
    figure = f"velmora {mode} {where}, default pace"
    return [
        {"figure": f"{figure}: presents a second ({rate:.1f})", "limit": "69 a second",
         "ratio": rate / 69, "target": ">= 1"},
        {"figure": f"{figure}: spread of the present intervals ({spread:.2f} ms, longest "
                   f"{longest:.1f} ms)", "limit": "1 ms", "ratio": spread, "target": "<= 1"},
    ]


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    velmora, library = (os.path.abspath(path) for path in sys.argv[1:3])
    rows_path = sys.argv[3]
    display = os.environ.get("VELMORA_BENCH_DISPLAY")
    rows = []
    with XSession(display, SIZE) as session:
        rows += rows_for("in a 960 x 720 window", present_times(
            session, velmora, library, VELMORA_WINDOWED="1", VELMORA_SCALE="3"))
        with Host(session, (960, 720)) as host:
            rows += rows_for("in a 960 x 720 screensaver window",
                             present_times(session, velmora, library, window=host.id))
        rows += rows_for("full screen (1920 x 1080)", present_times(session, velmora, library))
    with SwaySession(SIZE, rate=70, floating=True) as session:
        where = "on Wayland (sway, 70 Hz)"
        rows += rows_for("in a 960 x 720 window", present_times(
            session, velmora, library, VELMORA_WINDOWED="1", VELMORA_SCALE="3"), where)
        rows += rows_for("full screen (1920 x 1080)", present_times(session, velmora, library),
                         where)
    write_rows(rows, rows_path)


if __name__ == "__main__":
    run_script(main)
