#!/usr/bin/env python3
"""What velmora costs in a terminal: bytes written to the terminal a second and its own share of a
core, through a pseudo-terminal at the default pace, over SECONDS seconds running (five
swell-and-shrink cycles of the figure) and SECONDS seconds paused, in each picture mode: character
cells in a 160 x 50 terminal, pixels in an 80 x 31 one of 8 x 16 pixel cells, where the picture
is 640 x 480. "rotating" is character cells with examples/rotating.txt, whose palette turns every
frame: there the frames the terminal got a second count too. Writes rows of bench/run.sh's table
as JSON.

    terminal_output.py VELMORA ROWS_JSON [MODE...]  # modes: symbols (default), sixel, kitty,
                                                    # rotating
"""

import fcntl
import json
import os
import pty
import select
import struct
import subprocess
import sys
import termios
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from checks import run_script  # noqa: E402  (needs the path)

SIZES = {"symbols": (160, 50), "sixel": (80, 31), "kitty": (80, 31),
         "rotating": (160, 50)}  # columns, rows
ROTATING = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "examples",
                        "rotating.txt")
# Where each frame of the rotating palette starts: at the picture's first cell, 14 columns in.
FIRST_CELL = b"\x1b[1;14H"
CELL_WIDTH, CELL_HEIGHT = 8, 16  # the pixels the pseudo-terminal says a cell has
SECONDS = 10
CLK_TCK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLK_TCK


class Terminal:
    """velmora on a pseudo-terminal whose output is read as fast as it comes, and counted."""

    def __init__(self, velmora, mode):
        self.master, slave = pty.openpty()
        columns, rows = SIZES[mode]
        size = struct.pack("HHHH", rows, columns, columns * CELL_WIDTH, rows * CELL_HEIGHT)
        fcntl.ioctl(slave, termios.TIOCSWINSZ, size)
        picture = "symbols" if mode == "rotating" else mode
        env = dict(os.environ, VELMORA_TERMINAL="1", VELMORA_TERMINAL_MODE=picture,
                   TERM="xterm-256color", COLORTERM="truecolor")
        env.pop("VELMORA_FPS", None)
        command = [velmora, ROTATING] if mode == "rotating" else [velmora]
        self.process = subprocess.Popen(command, stdin=slave, stdout=slave, stderr=slave,
                                        env=env, start_new_session=True)
        os.close(slave)
        self.count = self.frames = 0
        self.tail = b""

    def read_for(self, seconds):
        end = time.monotonic() + seconds
        while (left := end - time.monotonic()) > 0:
            if select.select([self.master], [], [], left)[0]:
                try:
                    data = os.read(self.master, 1 << 16)
                except OSError:
                    return
                self.count += len(data)
                self.frames += (self.tail + data).count(FIRST_CELL)
                self.tail = data[-(len(FIRST_CELL) - 1):]

    def measure(self, seconds):
        """(bytes a second, share of a core, frames a second) over the next `seconds`."""
        count, frames = self.count, self.frames
        cpu, started = cpu_seconds(self.process.pid), time.monotonic()
        self.read_for(seconds)
        elapsed = time.monotonic() - started
        return ((self.count - count) / elapsed, (cpu_seconds(self.process.pid) - cpu) / elapsed,
                (self.frames - frames) / elapsed)

    def type(self, keys):
        os.write(self.master, keys)

    def end(self):
        self.type(b" ")
        self.read_for(0.5)
        try:
            return self.process.wait(5)
        finally:
            os.close(self.master)


LIMITS = {  # running bytes a second, running share of a core
    "symbols": (300_000, 0.05),
    "sixel": (None, None),
    "kitty": (None, None),
    "rotating": (None, 0.25),
}
ROTATING_FRAMES = 70  # a second: the default pace


def rows_of(mode, running, paused):
    columns, rows = SIZES[mode]
    where = f"velmora in a {columns} x {rows} terminal ({mode}), default pace"
    rotating = f"velmora in a {columns} x {rows} terminal, symbols, rotating palette"
    (rate, cpu, frames), (paused_rate, paused_cpu, _) = running, paused
    byte_limit, cpu_limit = LIMITS[mode]
    rows = []
    if mode == "rotating":
        where = rotating
        rows.append({"figure": f"{where}: {frames:.1f} frames a second ({rate / 1e6:.1f} MB/s)",
                     "limit": f"{ROTATING_FRAMES} frames a second",
                     "ratio": ROTATING_FRAMES / max(frames, 0.1), "target": "<= 1"})
        rows.append({"figure": f"{where}: CPU ({cpu:.1%} of a core)",
                     "limit": f"{cpu_limit:.0%} of one core", "ratio": cpu / cpu_limit,
                     "target": "<= 1"})
        return rows
    if byte_limit:
        rows.append({"figure": f"{where}, running: {rate / 1000:.0f} KB written a second",
                     "limit": f"{byte_limit // 1000} KB a second", "ratio": rate / byte_limit,
                     "target": "<= 1"})
        rows.append({"figure": f"{where}, running: CPU ({cpu:.1%} of a core)",
                     "limit": f"{cpu_limit:.0%} of one core", "ratio": cpu / cpu_limit,
                     "target": "<= 1"})
    else:
        print(f"{where}, running: {rate / 1000:.0f} KB/s, {cpu:.1%} of a core", file=sys.stderr)
    rows.append({"figure": f"{where}, paused: {paused_rate:.0f} bytes written a second",
                 "limit": "0 bytes", "ratio": paused_rate, "target": "<= 0"})
    rows.append({"figure": f"{where}, paused: CPU ({paused_cpu:.2%} of a core)",
                 "limit": "1 % of one core", "ratio": paused_cpu / 0.01, "target": "<= 1"})
    return rows


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    velmora, rows_path = os.path.abspath(sys.argv[1]), sys.argv[2]
    rows = []
    for mode in sys.argv[3:] or ["symbols"]:
        terminal = Terminal(velmora, mode)
        terminal.read_for(2)  # the first picture, whole
        running = terminal.measure(SECONDS)
        terminal.type(b"\t")
        terminal.read_for(0.5)
        paused = terminal.measure(SECONDS)
        terminal.end()
        rows += rows_of(mode, running, paused)
    with open(rows_path, "w") as f:
        json.dump(rows, f, indent=1)


if __name__ == "__main__":
    run_script(main)
