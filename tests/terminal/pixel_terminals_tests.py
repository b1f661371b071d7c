#!/usr/bin/env python3
"""VELMORA in terminals that take pixels, under a virtual X server (the X session of
real_screen_tests.py): xterm as a VT340 (sixel) and kitty (kitty's graphics protocol). A
screenshot of each terminal's window is compared at sample points with velmora-render's picture;
Tab and Space work as everywhere. Prints a line per check and closes with "N passed, N failed";
the exit code is 1 when a check failed.

    pixel_terminals_tests.py VELMORA VELMORA-RENDER
"""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "x_server"))
from real_screen_tests import (XSession, check, end, rendered, run, run_checks,  # noqa: E402
                               run_script)

# The terminal's size as the program sees it: columns, rows, and the text area in pixels.
TELL_SIZE = ("python3 -c \"import fcntl, struct, termios; "
             "print(*struct.unpack('4H', fcntl.ioctl(0, termios.TIOCGWINSZ, bytes(8))))\"")


class Terminal:
    """A terminal program, the text area's offset in its window, and how far its colours may
    be from the picture's."""

    def __init__(self, name, command, border, tolerance):
        self.name, self.command, self.border, self.tolerance = name, command, border, tolerance


TERMINALS = [
    # Sixel colours are percentages, and chafa makes each image's palette with its own colour
    # quantiser: levels came back up to 6 in 255 off (measured); a misplaced picture is off by
    # far more, at the background's sharp edges.
    Terminal("xterm as a VT340 (sixel)",
             ["xterm", "-ti", "vt340", "-geometry", "100x37+0+0", "-xrm",
              "XTerm*numColorRegisters: 256", "-e"], border=2, tolerance=8),
    # RGBA pixels, shown as they are.
    Terminal("kitty", ["kitty", "--config", "NONE", "-o", "window_padding_width=0", "-o",
                       "remember_window_size=no", "-o", "initial_window_width=640", "-o",
                       "initial_window_height=520"], border=0, tolerance=1),
]


def rounded(numerator, denominator):
    return (2 * numerator + denominator) // (2 * denominator)


def picture_frame(columns, rows, cell_width, cell_height):
    """Where the picture lies, in pixels of the text area: the largest 4:3 frame of whole cells
    above the last row, centred (as the terminal screen places it)."""
    rows -= 1
    width, height = rounded(4 * rows * cell_height, 3 * cell_width), rows
    if width > columns:
        width = columns
        height = min(max(rounded(3 * columns * cell_width, 4 * cell_height), 1), rows)
    left, top = (columns - width) // 2, (rows - height) // 2
    return (left * cell_width, top * cell_height, width * cell_width, height * cell_height)


class Running:
    """velmora in a terminal's window; the shell around it writes down what the test needs."""

    def __init__(self, session, terminal, directory, command):
        self.session, self.terminal, self.directory = session, terminal, directory
        script = (f"echo $WINDOWID > {directory}/window; {TELL_SIZE} > {directory}/size; "
                  f"env VELMORA_TERMINAL=1 {command}; echo $? > {directory}/code; sleep 600")
        self.process = subprocess.Popen(terminal.command + ["sh", "-c", script], env=session.env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            self.window = self.await_file("window")
            self.size = [int(n) for n in self.await_file("size").split()]
        except BaseException:  # the caller has no terminal to end
            self.kill()
            raise

    def await_file(self, name, timeout=20):
        path = os.path.join(self.directory, name)
        deadline = time.monotonic() + timeout
        while not (os.path.exists(path) and open(path).read().endswith("\n")):
            check(time.monotonic() < deadline,
                  f"{self.terminal.name} wrote no {name} within {timeout} s")
            time.sleep(0.05)
        return open(path).read().strip()

    def screenshot(self):
        _, _, width, height = self.session.geometry(self.window)
        shot = run(["import", "-window", self.window, "-depth", "8", "rgb:-"],
                   env=self.session.env).stdout
        check(len(shot) == width * height * 3, f"the screenshot of {self.terminal.name} failed")
        return shot, width

    def sample_differences(self, expected):
        """Screen pixels, 24 across and 15 down, compared where the picture shows each one: at
        the centre of the pixels of the window that show it."""
        shot, width = self.screenshot()
        rows, columns, pixel_width, pixel_height = self.size
        frame = picture_frame(columns, rows, pixel_width // columns, pixel_height // rows)
        left, top, picture_width, picture_height = frame
        border, tolerance = self.terminal.border, self.terminal.tolerance
        differences = []
        for screen_y in range(5, 200, 13):
            for screen_x in range(5, 320, 13):
                x = border + left + (2 * screen_x + 1) * picture_width // 640
                y = border + top + (2 * screen_y + 1) * picture_height // 400
                shown = shot[(y * width + x) * 3:(y * width + x) * 3 + 3]
                at = (screen_y * 320 + screen_x) * 3
                if any(abs(a - b) > tolerance for a, b in zip(shown, expected[at:at + 3])):
                    differences.append(((screen_x, screen_y), tuple(shown),
                                        tuple(expected[at:at + 3])))
        return differences

    def kill(self):
        end(self.process)


def test_pictures_tab_and_space(session, velmora, render):
    seen = []
    for terminal in TERMINALS:
        with tempfile.TemporaryDirectory(prefix="velmora-pixels-") as directory:
            settings, expected, _ = rendered(render, directory, b"PZ=YES\r\n")
            running = Running(session, terminal, directory, f"{velmora} {settings}")
            try:
                deadline = time.monotonic() + 10
                while differences := running.sample_differences(expected):
                    check(time.monotonic() < deadline,
                          f"{terminal.name}: {len(differences)} of 360 sample points differ, "
                          f"as {differences[:4]}")
                    time.sleep(0.2)
                session.press(running.window, "Tab")
                time.sleep(0.5)
                moved = len(running.sample_differences(expected))
                check(moved > 0, f"{terminal.name}: Tab did not move the picture on")
                session.press(running.window, "space")
                code = running.await_file("code")
                check(code == "0", f"{terminal.name}: exit code {code}")
                seen.append(f"{terminal.name}: 360 points as velmora-render's, {moved} moved on "
                            "after Tab, Space ended it")
            finally:
                running.kill()
    return "; ".join(seen)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    velmora, render = (os.path.abspath(a) for a in sys.argv[1:])
    with XSession() as session:
        run_checks([test_pictures_tab_and_space], session, velmora, render)


if __name__ == "__main__":
    run_script(main)
