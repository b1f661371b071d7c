#!/usr/bin/env python3
"""Runs velmora-render and the reference model of the animation on the same runs and checks that
their screens and palettes agree byte for byte.

    compare_animation.py VELMORA_RENDER [--random N] [--seed S]

Each run is a number of frames, a list of keystrokes and a few settings. velmora-render reads the
settings from a settings file with CR LF line ends; the model takes them as field values. A run
that ends in a failure must end in the same one; its screens are compared below the rows where
the program writes the failure report.
"""

import argparse
import os
import random
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
MODEL = os.path.join(HERE, "animation_model.py")

# Settings file keys for the record's fields, and which of them are flags.
KEYS = {"DELTAX": "DX", "DELTAY": "DY", "DELTAR": "DR", "DELTAC": "DC", "DELTAP": "DP",
        "MAXRAD": "MAXRAD", "MINRAD": "MINRAD", "X": "X", "Y": "Y", "RADIUS": "RADIUS"}
FLAGS = {"CON": "CON", "PON": "PON", "LON": "LON", "BKGNDLINES": "BL",
         "ROTATECOLORS": "RC", "DEFAULTCOLORS": "DFC", "PAUSED": "PAUSED"}
REPORT_ROWS = 48  # the rows the report's text may cover at the top of the screen
SCREEN = 320 * 200

FIXED_RUNS = [
    ("defaults", 5000, "", {}),
    ("paused-twice", 3000, "tab@100,tab@200,a@300,tab@900,tab@901", {}),
    ("rotating", 3000, "", {"ROTATECOLORS": True}),
    ("rotating-paused", 700, "tab@300,tab@400", {"ROTATECOLORS": True}),
    ("default-colours", 2000, "", {"DEFAULTCOLORS": True}),
    ("rotating-default-colours", 50, "", {"ROTATECOLORS": True, "DEFAULTCOLORS": True}),
    ("point-only", 4000, "", {"PON": True, "LON": False, "CON": False}),
    ("odd-steps", 4000, "", {"DELTAX": "2.5", "DELTAY": "-1.5", "DELTAC": "0.3",
                             "MAXRAD": "120", "MINRAD": "2", "DELTAR": "3"}),
    ("outside", 500, "", {"X": "500", "Y": "-40", "RADIUS": "200"}),
    ("bar", 300, "", {"X": "10", "RADIUS": "11", "DELTAR": "0", "CON": False}),
    ("negative-colour-step", 300, "", {"DELTAC": "-1", "PON": True}),
    ("wide-rotation", 600, "", {"ROTATECOLORS": True, "DELTAP": "3.7"}),
    ("rotation-overrun", 100, "", {"ROTATECOLORS": True, "DELTAP": "300"}),
    ("rotation-backwards", 10, "", {"ROTATECOLORS": True, "DELTAP": "-1"}),
    ("radius-below-zero", 100, "", {"MINRAD": "-100", "DELTAR": "-1"}),
    ("huge-position", 10, "", {"X": "1E10"}),
    ("far-off-wrapping", 200, "", {"X": "65600", "Y": "65560"}),
    # Large circles, where the vertical scaling's rounding starts to matter (213 t / 256 is first
    # a half at t = 128, and v(128) = 107 rows reach the screen from a centre at y = 40): one
    # circle a frame, each in a colour of its own, centred on the screen with every radius from 121
    # to 320, and off the screen with odd and even radii up to 650.
    ("large-circles", 200, "", {"X": "160", "Y": "40", "DELTAX": "0", "DELTAY": "0",
                                "RADIUS": "120", "DELTAR": "1", "MAXRAD": "400", "DELTAC": "1",
                                "BKGNDLINES": False, "PON": False, "LON": False}),
    ("large-circles-off-the-screen", 150, "", {"X": "-100", "Y": "-60", "DELTAX": "0",
                                               "DELTAY": "0", "RADIUS": "200", "DELTAR": "3",
                                               "MAXRAD": "700", "DELTAC": "1", "PON": False,
                                               "LON": False}),
    # The largest radius, 32767, from centres far off the screen: an arc crosses it all the same.
    ("largest-circle-from-the-left", 1, "", {"X": "-32600", "Y": "100", "RADIUS": "32767",
                                             "DELTAR": "0", "MAXRAD": "40000", "DELTAC": "40",
                                             "BKGNDLINES": False, "LON": False}),
    ("largest-circle-from-below", 1, "", {"X": "160", "Y": "27300", "RADIUS": "32767",
                                          "DELTAR": "0", "MAXRAD": "40000", "DELTAC": "40",
                                          "BKGNDLINES": False, "LON": False}),
    # The edges of the conversions, each side of each: a colour rounding to the ends of 16 bits,
    # a coordinate at the ends of 32, a radius at its largest and just below 0, and palette start
    # elements that round into the last valid window (321), past it (322), to the table's end
    # (577) and beyond it (578), or below 0.
    ("colour-to-32766", 2, "", {"DELTAC": "32766.5", "PON": True}),
    ("colour-past-32767", 2, "", {"DELTAC": "32767.5", "PON": True}),
    ("colour-to-minus-32768", 2, "", {"DELTAC": "-32768.5", "PON": True, "LON": False,
                                      "CON": False}),
    ("colour-past-minus-32768", 2, "", {"DELTAC": "-32769", "PON": True, "LON": False,
                                        "CON": False}),
    ("x-at-the-top-of-32-bits", 2, "", {"X": "2147483520", "DELTAX": "0"}),
    ("x-past-the-top-of-32-bits", 2, "", {"X": "2147483648", "DELTAX": "0"}),
    ("x-at-the-bottom-of-32-bits", 2, "", {"X": "-2147483648", "DELTAX": "0"}),
    ("x-past-the-bottom-of-32-bits", 2, "", {"X": "-2147483904", "DELTAX": "0"}),
    ("radius-to-32766", 1, "", {"RADIUS": "32766.5", "DELTAR": "0", "MAXRAD": "40000"}),
    ("radius-past-32767", 1, "", {"RADIUS": "32767.5", "DELTAR": "0", "MAXRAD": "40000"}),
    ("radius-just-below-0", 1, "", {"RADIUS": "-0.3", "DELTAR": "0", "MINRAD": "-5"}),
    ("radius-just-below-0-without-circle", 1, "", {"RADIUS": "-0.3", "DELTAR": "0",
                                                   "MINRAD": "-5", "CON": False}),
    ("rotation-by-320.5", 20, "", {"ROTATECOLORS": True, "DELTAP": "320.5"}),
    ("rotation-by-321", 20, "", {"ROTATECOLORS": True, "DELTAP": "321"}),
    ("rotation-by-321.5", 20, "", {"ROTATECOLORS": True, "DELTAP": "321.5"}),
    ("rotation-by-577", 5, "", {"ROTATECOLORS": True, "DELTAP": "577"}),
    ("rotation-by-577.5", 5, "", {"ROTATECOLORS": True, "DELTAP": "577.5"}),
    ("rotation-by-578", 5, "", {"ROTATECOLORS": True, "DELTAP": "578"}),
    ("rotation-by-minus-0.4", 5, "", {"ROTATECOLORS": True, "DELTAP": "-0.4"}),
]


def settings_file_text(settings):
    lines = ["REM a run compared with the reference model"]
    for field, value in settings.items():
        if field in FLAGS:
            lines.append(f"{FLAGS[field]}={'YES' if value else 'NO'}")
        else:
            lines.append(f"{KEYS[field]}={value}")
    return "".join(line + "\r\n" for line in lines)


def model_arguments(settings):
    arguments = []
    for field, value in settings.items():
        if field in FLAGS:
            value = "-1" if value else "0"
        arguments += ["--set", f"{field}={value}"]
    return arguments


def random_run(rng, index):
    settings = {}
    for field in rng.sample(sorted(KEYS), rng.randint(1, 5)):
        if field in ("X", "Y"):
            value = rng.choice([rng.randint(-50, 400), round(rng.uniform(0, 320), 2)])
        elif field in ("MAXRAD", "MINRAD", "RADIUS"):
            value = rng.choice([rng.randint(0, 150), round(rng.uniform(0, 90), 3)])
        else:
            value = rng.choice([rng.randint(-4, 6), round(rng.uniform(-3, 3), 4), 0.5, 1.5])
        settings[field] = str(value)
    for field in rng.sample(sorted(FLAGS), rng.randint(0, 3)):
        settings[field] = rng.random() < 0.5
    keys = ",".join(f"{rng.choice(['tab', 'a', 'space'])}@{rng.randint(1, 800)}"
                    for _ in range(rng.randint(0, 3)))
    return (f"random-{index}", rng.randint(1, 1500), keys, settings)


def run_pair(render, name, frames, keys, settings, workdir):
    settings_path = os.path.join(workdir, f"{name}.txt")
    with open(settings_path, "w", newline="") as f:
        f.write(settings_file_text(settings))
    ours_raw = os.path.join(workdir, f"{name}.ours.raw")
    model_raw = os.path.join(workdir, f"{name}.model.raw")
    model_report = os.path.join(workdir, f"{name}.model.report")
    key_arguments = ["--keys", keys] if keys else []
    ours = subprocess.run([render, "--frames", str(frames), *key_arguments, "--raw", ours_raw,
                           "--", settings_path], capture_output=True, timeout=120)
    subprocess.run([sys.executable, MODEL, "--frames", str(frames), *key_arguments,
                    *model_arguments(settings), "--raw", model_raw, "--report", model_report],
                   check=True, timeout=300)
    with open(ours_raw, "rb") as f:
        ours_bytes = f.read()
    with open(model_raw, "rb") as f:
        model_bytes = f.read()
    with open(model_report) as f:
        message = f.read()
    problems = []
    if ours.returncode != 0:
        problems.append(f"exit code {ours.returncode}")
    if message:
        expected = f"\r\n{message} in line 0 of module VELMORA  at address "
        if not ours.stdout.decode("latin-1").startswith(expected):
            problems.append(f"model failed with {message!r}, ours printed {ours.stdout!r}")
        first = REPORT_ROWS * 320
        if ours_bytes[first:] != model_bytes[first:]:
            problems.append("screens differ below the report")
    else:
        if ours.stdout:
            problems.append(f"ours printed {ours.stdout!r}")
        if ours_bytes != model_bytes:
            differing = sum(a != b for a, b in zip(ours_bytes[:SCREEN], model_bytes[:SCREEN]))
            palette = ours_bytes[SCREEN:] != model_bytes[SCREEN:]
            problems.append(f"{differing} pixels differ, palette {'differs' if palette else 'agrees'}")
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("render")
    parser.add_argument("--random", type=int, default=40)
    parser.add_argument("--seed", type=int, default=1)
    arguments = parser.parse_args()
    rng = random.Random(arguments.seed)
    runs = FIXED_RUNS + [random_run(rng, i) for i in range(arguments.random)]
    failed = 0
    with tempfile.TemporaryDirectory() as workdir:
        for name, frames, keys, settings in runs:
            problems = run_pair(arguments.render, name, frames, keys, settings, workdir)
            if problems:
                failed += 1
                print(f"FAIL {name}: frames {frames}, keys {keys!r}, settings {settings}: "
                      + "; ".join(problems))
    print(f"{len(runs) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
