#!/usr/bin/env python3
"""VELMORA in terminals that take pixels, under a virtual X server (the X session of
real_screen_tests.py): xterm as a VT340 (sixel) and kitty (kitty's graphics protocol). A
screenshot of each terminal's window is compared at sample points with velmora-render's picture;
Tab and Space work as everywhere. Prints a line per check and closes with "N passed, N failed";
the exit code is 1 when a check failed.

The terminals run as on a machine of their own: an empty home and XDG folders (no user's
configuration or fonts), the C.UTF-8 locale, their font, size, borders and TERM given on the
command line, and nothing else of the caller's environment.

    pixel_terminals_tests.py VELMORA VELMORA-RENDER
"""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "x_server"))
from real_screen_tests import XSession, check, rendered, run, run_checks  # noqa: E402

# The terminal's size as the program sees it: columns, rows, and the text area in pixels.
TELL_SIZE = ("python3 -c \"import fcntl, struct, termios; "
             "print(*struct.unpack('4H', fcntl.ioctl(0, termios.TIOCGWINSZ, bytes(8))))\"")


class Terminal:
    """A terminal program, the text area's offset in its window, and how far its colours may
    be from the picture's."""

    def __init__(self, name, command, border, tolerance):
        self.name, self.command, self.border, self.tolerance = name, command, border, tolerance


# Each terminal is large enough that every screen pixel covers at least MIN_SPAN of its pixels
# across and down: the centre of those lies more than a pixel from their edges, where no rounding
# of the picture's scaling can move another screen pixel.
MIN_SPAN = 3

TERMINALS = [
    # Sixel colours are percentages, and chafa makes each image's palette with its own colour
    # quantiser: levels came back up to 6 in 255 off (measured); a misplaced picture is off by
    # far more, at the background's sharp edges. The X server's own 6 x 13 font, in 160 x 70 cells
    # (sixel images within xterm's largest, 1000 x 1000).
    Terminal("xterm as a VT340 (sixel)",
             ["xterm", "-ti", "vt340", "-tn", "xterm", "-fn", "fixed", "-b", "2", "+sb",
              "-geometry", "160x70+0+0", "-xrm", "XTerm*renderFont: false", "-xrm",
              "XTerm*numColorRegisters: 256", "-e"], border=2, tolerance=8),
    # Red, green and blue pixels, shown as they are; DejaVu Sans Mono comes with the test packages.
    Terminal("kitty", ["kitty", "--config", "NONE", "-o", "font_family=DejaVu Sans Mono", "-o",
                       "font_size=11", "-o", "term=xterm-kitty", "-o", "window_padding_width=0",
                       "-o", "placement_strategy=top-left", "-o", "background=#000000", "-o",
                       "background_opacity=1", "-o", "remember_window_size=no", "-o",
                       "initial_window_width=1200", "-o", "initial_window_height=900"],
             border=0, tolerance=1),
]

# What the terminals keep of the caller's environment: where programs are, the X display, and
# the sanitizers' options of a sanitized build.
KEPT = ("PATH", "DISPLAY", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")


def terminal_environment(session, directory):
    """The environment of a terminal on a machine of its own, with its home in `directory`."""
    home = os.path.join(directory, "home")
    environment = {name: session.env[name] for name in KEPT if name in session.env}
    environment.update(HOME=home, LANG="C.UTF-8", LC_ALL="C.UTF-8")
    for name, folder in (("XDG_CONFIG_HOME", ".config"), ("XDG_DATA_HOME", ".local/share"),
                         ("XDG_CACHE_HOME", ".cache"), ("XDG_STATE_HOME", ".local/state"),
                         ("XDG_RUNTIME_DIR", "runtime")):
        environment[name] = os.path.join(home, folder)
        os.makedirs(environment[name], mode=0o700)
    return environment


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
        self.process = subprocess.Popen(terminal.command + ["sh", "-c", script],
                                        env=terminal_environment(session, directory),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.window = self.await_file("window")
        self.size = [int(n) for n in self.await_file("size").split()]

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
        check(picture_width >= MIN_SPAN * 320 and picture_height >= MIN_SPAN * 200,
              f"{self.terminal.name} shows the picture at {picture_width} x {picture_height}, too "
              f"small to sample (a text area of {columns} x {rows} cells, {pixel_width} x "
              f"{pixel_height} pixels)")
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
        self.process.kill()
        self.process.wait(10)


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
                rows, columns, width, height = running.size
                seen.append(f"{terminal.name} ({columns} x {rows} cells, {width} x {height} "
                            f"pixels): 360 points as velmora-render's, {moved} moved on after "
                            "Tab, Space ended it")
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
    main()
