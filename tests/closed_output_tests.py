#!/usr/bin/env python3
"""Each program with its standard output a pipe whose reader has already gone, as in
`( sleep 1; velmora overflowing.txt ) | true`: none of them ends through SIGPIPE (exit code 141
in a shell). velmora loses the write and ends with its exit code 0; the tools say on standard
error that the output did not arrive and end with exit code 2. Prints "N passed, N failed".

    closed_output_tests.py VELMORA VELMORA-RENDER VELMORA-SETTINGS
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import check, run_checks, run_script  # noqa: E402

CANNOT_WRITE_OUTPUT = 2  # the tools' exit code when their output did not arrive
OVERFLOWING = b"DX=1E39\r\n"  # "Overflow" while the settings are read, before any display


def exit_code_into_closed_pipe(command, env):
    read_end, write_end = os.pipe()
    os.close(read_end)
    try:
        process = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=write_end,
                                 stderr=subprocess.DEVNULL, env=env, timeout=20, check=False)
    finally:
        os.close(write_end)
    return process.returncode


def test_every_program_keeps_its_exit_code(velmora, render, settings_tool):
    with tempfile.TemporaryDirectory(prefix="velmora-closed-") as directory:
        overflowing = os.path.join(directory, "overflowing.txt")
        with open(overflowing, "wb") as file:
            file.write(OVERFLOWING)
        # No display: velmora prints its one line, or the report before it needs one.
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        cases = [
            ("velmora's failure report", [velmora, overflowing], 0),
            ("velmora's no-display line", [velmora], 0),
            ("velmora-render's failure report", [render, overflowing], CANNOT_WRITE_OUTPUT),
            ("velmora-render --help", [render, "--help"], CANNOT_WRITE_OUTPUT),
            ("velmora-settings' explanation", [settings_tool, overflowing], CANNOT_WRITE_OUTPUT),
        ]
        wrong = []
        for name, command, wanted in cases:
            code = exit_code_into_closed_pipe(command, env)
            if code != wanted:
                wrong.append(f"{name}: exit code {code}, not {wanted}")
        check(not wrong, "; ".join(wrong))
    return f"{len(cases)} runs, each with its own exit code"


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    run_checks([test_every_program_keeps_its_exit_code],
               *(os.path.abspath(path) for path in sys.argv[1:]))


if __name__ == "__main__":
    run_script(main)
