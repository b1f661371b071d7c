#!/usr/bin/env python3
"""velmora-render's GIFs against gifsicle -O3 (Debian's gifsicle) on the same frames: the README's
two GIFs (docs/make-pictures.sh) and 300 frames of the rotating palette, each GIF frame a poll.
gifsicle is given the frames whole, each with its own colour table (bench/full_frames.cpp
writes them from ours), as an optimiser of GIFs would be given them. velmora-render's time is its
whole run, the animation included. The two are timed RUNS times, alternately; the median of the
pairs' ratios counts. Writes the rows of
bench/run.sh's table as JSON.

    gif_size.py VELMORA_RENDER FULL_FRAMES ROWS_JSON
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from rows import write_rows  # noqa: E402  (needs the path)

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
RUNS = 9
ROTATING = os.path.join(ROOT, "examples", "rotating.txt")
CASES = [
    ("2000 frames with the defaults, every 4th (docs/velmora.gif)",
     ["--frames", "2000", "--gif-every", "4"], []),
    ("400 frames of the rotating palette, every 2nd (docs/rotating.gif)",
     ["--frames", "400", "--gif-every", "2"], ["--", ROTATING]),
    ("300 frames of the rotating palette, every one",
     ["--frames", "300", "--gif-every", "1"], ["--", ROTATING]),
]


def seconds(command):
    started = time.monotonic()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    return time.monotonic() - started


def side_by_side(ours, theirs):
    """Times the two commands RUNS times each, alternately (which goes first swaps each time):
    the median of each one's seconds, and the ratios of the pairs' times (min, median, max)."""
    our_times, their_times, ratios = [], [], []
    for run in range(RUNS):
        if run % 2 == 0:
            ours_took, theirs_took = seconds(ours), seconds(theirs)
        else:
            theirs_took, ours_took = seconds(theirs), seconds(ours)
        our_times.append(ours_took)
        their_times.append(theirs_took)
        ratios.append(ours_took / theirs_took)
    return (statistics.median(our_times), statistics.median(their_times),
            (min(ratios), statistics.median(ratios), max(ratios)))


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    render, full_frames, rows_path = sys.argv[1:]
    rows = []
    with tempfile.TemporaryDirectory(prefix="velmora-gif-") as directory:
        ours, whole, best = (os.path.join(directory, name)
                             for name in ("ours.gif", "whole.gif", "gifsicle.gif"))
        for name, options, tail in CASES:
            subprocess.run([render, *options, "--gif", ours, *tail], check=True)
            subprocess.run([full_frames, ours, whole], check=True)
            our_time, their_time, (low, ratio, high) = side_by_side(
                [render, *options, "--gif", ours, *tail], ["gifsicle", "-O3", whole, "-o", best])
            our_size, their_size = os.path.getsize(ours), os.path.getsize(best)
            rows += [
                {"figure": f"GIF of {name}: size ({our_size:,} bytes)",
                 "limit": f"gifsicle -O3 on the same frames ({their_size:,} bytes)",
                 "ratio": our_size / their_size, "target": "<= 1"},
                {"figure": f"GIF of {name}: velmora-render's time ({our_time:.3f} s; ratios of "
                           f"the {RUNS} pairs {low:.2f}...{high:.2f})",
                 "limit": f"gifsicle -O3's time ({their_time:.3f} s)",
                 "ratio": ratio, "target": "<= 0.2"},
            ]
    write_rows(rows, rows_path)


if __name__ == "__main__":
    main()
