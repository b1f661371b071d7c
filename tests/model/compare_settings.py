#!/usr/bin/env python3
"""Runs `velmora-settings --values` and the reference model of the settings reader on the same
generated settings files and checks that they agree byte for byte.

    compare_settings.py VELMORA_SETTINGS [--count N] [--seed S] [--keep DIR]
    compare_settings.py VELMORA_SETTINGS --files DIR [--keep DIR]

The files come from settings_cases.py (case i depends only on the seed and i), or with --files
from a directory, such as the inputs a fuzzer found. Where the model
prints the record, the tool must print the same bytes and exit with 0; where the model prints
"FAILURE <message>", the tool must exit with 1 and print the failure report with that message.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import settings_model as model  # noqa: E402  (needs the path above)

REPORT = re.compile(rb"\r\n(.+) in line 0 of module VELMORA  at address [0-9A-F]{4}:[0-9A-F]{4}\r\n")


def tool_outcome(tool, path):
    result = subprocess.run([tool, "--values", "--", path], capture_output=True, timeout=60)
    return result.returncode, result.stdout


def disagreement(tool, path):
    """None when the tool and the model agree on the file, else a description."""
    text, status = model.run(path)
    code, out = tool_outcome(tool, path)
    if status == 0:
        if code == 0 and out == text.encode():
            return None
        return f"model:\n{text}tool (exit {code}):\n{out.decode('latin-1')}"
    message = text.removeprefix("FAILURE ").rstrip("\n")
    report = REPORT.fullmatch(out)
    if code == 1 and report and report.group(1).decode() == message:
        return None
    return f"model: {text}tool (exit {code}): {out!r}"


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("tool")
    parser.add_argument("--count", type=int, default=300)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--keep", help="copy the files that disagree into this directory")
    parser.add_argument("--files", help="compare on the files of this directory instead")
    args = parser.parse_args(argv[1:])

    if args.files:
        return compare(args, args.files, "")
    with tempfile.TemporaryDirectory(prefix="velmora-settings-cases-") as cases:
        subprocess.run([sys.executable, os.path.join(HERE, "settings_cases.py"), cases,
                        str(args.count), str(args.seed)], check=True)
        return compare(args, cases, f" (seed {args.seed})")


def compare(args, directory, origin):
    names = sorted(os.listdir(directory))
    failures = 0
    for name in names:
        path = os.path.join(directory, name)
        found = disagreement(args.tool, path)
        if found is None:
            continue
        failures += 1
        print(f"{name}{origin} disagrees; its bytes: {open(path, 'rb').read()[:300]!r}")
        print(found)
        if args.keep:
            os.makedirs(args.keep, exist_ok=True)
            shutil.copy(path, args.keep)
    print(f"{len(names) - failures} of {len(names)} settings files agree with the model")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
