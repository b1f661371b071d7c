#!/usr/bin/env python3
"""The real screen's share of a core at its default pace under Xvfb (a 1920 x 1080 screen),
measured from velmora's own CPU time over ten seconds: running in a 960 x 720 window and full
screen, which is what presenting costs (the frame steps themselves take microseconds a second),
paused in the window, and at "Hit any key" in a terminal after a failure before the window; and
natively on Wayland, under a headless sway (1920 x 1080, 70 Hz, floating windows), in the window
and paused.
Writes the rows of bench/run.sh's table as JSON.

    window_cpu.py VELMORA ROWS_JSON

Xvfb takes the display number that VELMORA_BENCH_DISPLAY gives, else one it picks itself.
"""

import os
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "x_server"))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "wayland"))
sys.path.insert(0, HERE)

from endings_tests import HIT_ANY_KEY, await_output  # noqa: E402  (needs the path)
from real_screen_tests import Velmora, XSession, cpu_seconds, run_script  # noqa: E402
from rows import write_rows  # noqa: E402
from sway_session import SwaySession  # noqa: E402

SECONDS = 10
SIZE = (1920, 1080)


def shares_of_a_core(*pids):
    """The share of one core each process uses over the next SECONDS seconds."""
    before = [cpu_seconds(pid) for pid in pids]
    started = time.monotonic()
    time.sleep(SECONDS)
    took = time.monotonic() - started
    return [(cpu_seconds(pid) - was) / took for pid, was in zip(pids, before)]


def share_of_a_core(pid):
    """The share of one core the process uses over the next SECONDS seconds."""
    return shares_of_a_core(pid)[0]


def measured(session, velmora, pause=False, **variables):
    """The share of a core of one run, running or (with `pause`) paused."""
    run = Velmora(session, velmora, **variables)
    try:
        if pause:
            session.press(run.window, "Tab")
            time.sleep(0.5)
        share = share_of_a_core(run.process.pid)
        session.press(run.window, "space")
        run.expect_end("Space")
    finally:
        run.kill()
    return share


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
    display = os.environ.get("VELMORA_BENCH_DISPLAY")
    window = {"VELMORA_WINDOWED": "1", "VELMORA_SCALE": "3"}
    with XSession(display, SIZE) as session:
        in_window = measured(session, velmora, **window)
        full_screen = measured(session, velmora)
        paused = measured(session, velmora, pause=True, **window)
        waiting = report_waiting_in_a_terminal(session, velmora)
    with SwaySession(SIZE, rate=70, floating=True) as session:
        on_wayland = measured(session, velmora, **window)
        paused_on_wayland = measured(session, velmora, pause=True, **window)
    wayland = "velmora on Wayland (sway, 70 Hz) at the default pace: CPU over 10 s"
    figure = "velmora under Xvfb at the default pace: CPU over 10 s"
    write_rows([
        {"figure": f"{figure}, presenting in a 960 x 720 window ({in_window:.1%} of a core)",
         "limit": "5 % of one core", "ratio": in_window / 0.05, "target": "<= 1"},
        {"figure": f"{figure}, presenting full screen at 1920 x 1080 ({full_screen:.1%} of a core)",
         "limit": "5 % of one core", "ratio": full_screen / 0.05, "target": "<= 1"},
        {"figure": f"{figure}, paused in the window ({paused:.2%} of a core)",
         "limit": "1 % of one core", "ratio": paused / 0.01, "target": "<= 1"},
        {"figure": "velmora's failure report before the window, waiting for a key in a terminal: "
                   f"CPU over 10 s ({waiting:.2%} of a core)",
         "limit": "1 % of one core", "ratio": waiting / 0.01, "target": "<= 1"},
        {"figure": f"{wayland}, presenting in a 960 x 720 window ({on_wayland:.1%} of a core)",
         "limit": "3 % of one core", "ratio": on_wayland / 0.03, "target": "<= 1"},
        {"figure": f"{wayland}, paused in the window ({paused_on_wayland:.2%} of a core)",
         "limit": "1 % of one core", "ratio": paused_on_wayland / 0.01, "target": "<= 1"},
    ], rows_path)


if __name__ == "__main__":
    run_script(main)
