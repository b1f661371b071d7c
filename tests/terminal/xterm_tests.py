#!/usr/bin/env python3
"""VELMORA in a sixel terminal: xterm as a VT340 under a virtual X server (the X session of
real_screen_tests.py). A screenshot of the xterm window is compared at sample points with
velmora-render's picture; Tab and Space work as everywhere. Prints a line per check and closes
with "N passed, N failed"; the exit code is 1 when a check failed.

    xterm_tests.py VELMORA VELMORA-RENDER
"""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "x_server"))
from real_screen_tests import (XSession, check, raw_picture, rendered, run,  # noqa: E402
                               run_checks)

COLUMNS, ROWS = 100, 37
BORDER = 2  # xterm's internal border, in pixels
# Sixel colours are percentages, and chafa makes each image's palette with its own colour
# quantiser: levels came back up to 6 in 255 off (measured); a misplaced picture is off by far
# more, at the background's sharp edges.
TOLERANCE = 8


def rounded(numerator, denominator):
    return (2 * numerator + denominator) // (2 * denominator)


def picture_frame(cell_width, cell_height):
    """Where the picture lies, in pixels of the text area: the largest 4:3 frame of whole cells
    above the last row, centred (as the terminal screen places it)."""
    rows = ROWS - 1
    width, height = rounded(4 * rows * cell_height, 3 * cell_width), rows
    if width > COLUMNS:
        width = COLUMNS
        height = min(max(rounded(3 * COLUMNS * cell_width, 4 * cell_height), 1), rows)
    left, top = (COLUMNS - width) // 2, (rows - height) // 2
    return (left * cell_width, top * cell_height, width * cell_width, height * cell_height)


class Xterm:
    def __init__(self, session, directory, command):
        self.session, self.directory = session, directory
        script = (f"echo $WINDOWID > {directory}/window; env VELMORA_TERMINAL=1 {command}; "
                  f"echo $? > {directory}/code; sleep 600")
        self.process = run_background(
            ["xterm", "-ti", "vt340", "-geometry", f"{COLUMNS}x{ROWS}+0+0", "-xrm",
             "XTerm*numColorRegisters: 256", "-e", "sh", "-c", script], session.env)
        self.window = self.await_file("window")

    def await_file(self, name, timeout=10):
        path = os.path.join(self.directory, name)
        deadline = time.monotonic() + timeout
        while not (os.path.exists(path) and open(path).read().endswith("\n")):
            check(time.monotonic() < deadline, f"xterm wrote no {name} within {timeout} s")
            time.sleep(0.05)
        return open(path).read().strip()

    def screenshot(self):
        _, _, width, height = self.session.geometry(self.window)
        shot = run(["import", "-window", self.window, "-depth", "8", "rgb:-"],
                   env=self.session.env).stdout
        check(len(shot) == width * height * 3, "the screenshot of xterm failed")
        return shot, width, height

    def kill(self):
        self.process.kill()
        self.process.wait(10)


def run_background(command, env):
    return subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def sample_differences(shot, width, height, expected):
    """Screen pixels, 24 across and 15 down, compared where the picture shows each one: at the
    centre of the pixels of the window that show it."""
    cell_width, cell_height = (width - 2 * BORDER) // COLUMNS, (height - 2 * BORDER) // ROWS
    left, top, picture_width, picture_height = picture_frame(cell_width, cell_height)
    differences = []
    for screen_y in range(5, 200, 13):
        for screen_x in range(5, 320, 13):
            x = BORDER + left + (2 * screen_x + 1) * picture_width // 640
            y = BORDER + top + (2 * screen_y + 1) * picture_height // 400
            at = (y * width + x) * 3
            shown = shot[at:at + 3]
            want = expected[(screen_y * 320 + screen_x) * 3:(screen_y * 320 + screen_x) * 3 + 3]
            if any(abs(a - b) > TOLERANCE for a, b in zip(shown, want)):
                differences.append(((screen_x, screen_y), tuple(shown), tuple(want)))
    return differences


def test_sixel_picture_tab_and_space(session, velmora, render):
    with tempfile.TemporaryDirectory(prefix="velmora-xterm-") as directory:
        settings, expected, _ = rendered(render, directory, b"PZ=YES\r\n")
        xterm = Xterm(session, directory, f"{velmora} {settings}")
        try:
            deadline = time.monotonic() + 10
            while differences := sample_differences(*xterm.screenshot(), expected):
                check(time.monotonic() < deadline,
                      f"{len(differences)} of 360 sample points differ, as {differences[:4]}")
                time.sleep(0.2)
            session.press(xterm.window, "Tab")
            time.sleep(0.5)
            moved = len(sample_differences(*xterm.screenshot(), expected))
            check(moved > 0, "Tab did not move the picture on")
            session.press(xterm.window, "space")
            code = xterm.await_file("code")
            check(code == "0", f"exit code {code}")
            return f"360 sample points as velmora-render's; after Tab {moved} changed; Space ended it"
        finally:
            xterm.kill()


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    velmora, render = (os.path.abspath(a) for a in sys.argv[1:])
    with XSession() as session:
        run_checks([test_sixel_picture_tab_and_space], session, velmora, render)


if __name__ == "__main__":
    main()
