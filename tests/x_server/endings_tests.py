#!/usr/bin/env python3
"""The ways VELMORA ends on a real X server besides Space: each quit signal in full screen, and
the window's close and each quit signal while the failure report waits for a key. Every one of
them ends the program within a second with exit code 0, its window gone and the X screen as large
as before; and the signals that the caller set to be ignored end nothing. A quit signal while the
settings file is still being read ends it too. A failure before the window (or the terminal's
picture) waits for its key in the terminal. Uses the X session of real_screen_tests.py and prints
its kind of lines.

    endings_tests.py VELMORA VELMORA-RENDER
"""

import os
import select
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from real_screen_tests import (SCREEN_HEIGHT, SCREEN_WIDTH, CheckFailed, Velmora,  # noqa: E402
                               check, line_mode, process_state, rendered, run, run_script,
                               run_x_checks)

QUIT_SIGNALS = ("SIGINT", "SIGTERM", "SIGHUP")
# How long a quit signal may take where the program waits on something other than input.
QUIT_GRACE = 2.5
HIT_ANY_KEY = b"Hit any key to return to system"


def screen_size(session):
    for line in run(["xdpyinfo"], env=session.env).stdout.decode().splitlines():
        if "dimensions:" in line:
            return line.split()[1]
    raise CheckFailed("xdpyinfo shows no screen")


def expect_desktop_back(session, run_, how, size_before):
    took = run_.expect_end(how)
    size = screen_size(session)
    check(size == size_before, f"{how}: the screen is {size}, not {size_before} as before")
    return took


def await_output(run_, text, timeout=10):
    """Reads the terminal of an interactive run until `text` has appeared."""
    deadline = time.monotonic() + timeout
    while text not in run_.output:
        left = deadline - time.monotonic()
        check(left > 0, f"the program did not print {text!r}; it printed {run_.output!r}")
        ready, _, _ = select.select([run_.terminal], [], [], left)
        if ready:
            run_.output += os.read(run_.terminal, 4096)


def test_signals_in_full_screen(session, velmora, render):
    results = []
    for name in QUIT_SIGNALS:
        size = screen_size(session)
        run_ = Velmora(session, velmora)
        try:
            geometry = session.geometry(run_.window)
            check(geometry == (0, 0, SCREEN_WIDTH, SCREEN_HEIGHT), f"full screen is {geometry}")
            run_.process.send_signal(getattr(signal, name))
            took = expect_desktop_back(session, run_, f"{name} in full screen", size)
            results.append(f"{name} in {took:.2f} s")
        finally:
            run_.kill()
    return "from full screen: " + ", ".join(results)


def test_endings_while_the_report_waits(session, velmora, render):
    with tempfile.TemporaryDirectory(prefix="velmora-x-") as directory:
        return endings_while_the_report_waits(session, velmora, render, directory)


def endings_while_the_report_waits(session, velmora, render, directory):
    # A radius beyond 32767 overflows in the first frame's circle, with the mode active.
    settings, _, report = rendered(render, directory, b"RADIUS=40000\r\nMAXRAD=100000\r\n")
    check(b"Overflow" in report, f"velmora-render reported {report!r}")
    results = []
    for how in ("the window manager's close",) + QUIT_SIGNALS:
        size = screen_size(session)
        run_ = Velmora(session, velmora, [settings], interactive=True, VELMORA_WINDOWED="1",
                       VELMORA_SCALE="2")
        try:
            await_output(run_, HIT_ANY_KEY)
            if how in QUIT_SIGNALS:
                run_.process.send_signal(getattr(signal, how))
            else:
                session.press(run_.window, "ctrl+alt+Escape")  # evilwm: close the window
            took = expect_desktop_back(session, run_, f"{how} at the report", size)
            check(run_.output.startswith(report), f"printed {run_.output!r}")
            results.append(f"{how} in {took:.2f} s")
        finally:
            run_.kill()
    return "at the report: " + ", ".join(results)


def test_report_before_the_window(session, velmora, render):
    with tempfile.TemporaryDirectory(prefix="velmora-x-") as directory:
        return report_before_the_window(session, velmora, render, directory)


def report_before_the_window(session, velmora, render, directory):
    # "Overflow" while the settings are read: no window is ever opened.
    settings, _, report = rendered(render, directory, b"DX=1E39\r\n")
    check(b"Overflow" in report, f"velmora-render reported {report!r}")
    results = []
    # The window's program, and the terminal's (VELMORA_TERMINAL=1), whose picture never came.
    for how, variables in (("a key in the terminal", {}), ("SIGTERM", {}),
                           ("a key in the terminal", {"VELMORA_TERMINAL": "1"})):
        run_ = Velmora(session, velmora, [settings], interactive=True, window=False, **variables)
        try:
            await_output(run_, HIT_ANY_KEY)
            time.sleep(0.5)  # past the pause that discards keys typed before the report
            check(not line_mode(run_.terminal), "the terminal still waits for whole lines")
            states = set()
            for _ in range(20):
                states.add(process_state(run_.process.pid))
                time.sleep(0.02)
            # A kernel that keeps its symbols to itself shows "0" for where a process sleeps.
            check(all(state == "S" and ("poll" in wchan or wchan in ("", "0"))
                      for state, wchan in states),
                  f"waiting for the key, the program was {sorted(states)}, not asleep in poll")
            if how == "SIGTERM":
                run_.process.send_signal(signal.SIGTERM)
            else:
                os.write(run_.terminal, b"x")
            took = run_.expect_end(how)
            check(run_.output == report + b"\r\n" + HIT_ANY_KEY + b"\r\n",
                  f"printed {run_.output!r}")
            check(line_mode(run_.terminal), f"{how}: the terminal's modes were not restored")
            results.append(f"{how}{' (VELMORA_TERMINAL=1)' if variables else ''} in {took:.2f} s")
        finally:
            run_.kill()
    return "asleep in poll, the terminal's modes back at the end; " + ", ".join(results)


def test_ignored_signals_stay_ignored(session, velmora, render):
    """As under nohup or a shell's trap "" INT: the signals ignored at the start end nothing."""
    ignored = (signal.SIGHUP, signal.SIGINT)
    previous = [signal.signal(number, signal.SIG_IGN) for number in ignored]
    try:
        run_ = Velmora(session, velmora, VELMORA_WINDOWED="1", VELMORA_SCALE="1")
    finally:
        for number, handler in zip(ignored, previous):
            signal.signal(number, handler)
    try:
        for number in ignored:
            run_.process.send_signal(number)
        time.sleep(0.5)
        check(run_.process.poll() is None, f"ended with {run_.process.returncode}")
        check(not session.window_gone(), "the window is gone")
        run_.process.send_signal(signal.SIGTERM)
        return f"SIGHUP and SIGINT ignored; SIGTERM ended it in {run_.expect_end('SIGTERM'):.2f} s"
    finally:
        run_.kill()


def test_signals_while_the_settings_are_read(session, velmora, render):
    """A quit signal ends the program at start-up too: here while it reads a settings file of
    64 GiB of zero bytes (sparse, so that it takes no room), which lasts a minute or more."""
    results = []
    with tempfile.TemporaryDirectory(prefix="velmora-x-") as directory:
        settings = os.path.join(directory, "huge.txt")
        with open(settings, "wb") as file:
            file.truncate(64 << 30)
        for name in QUIT_SIGNALS:
            process = subprocess.Popen([velmora, settings], env=session.env,
                                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            try:
                time.sleep(0.5)
                check(process.poll() is None, f"ended with {process.returncode} before {name}")
                process.send_signal(getattr(signal, name))
                started = time.monotonic()
                code = process.wait(timeout=QUIT_GRACE)
                check(code == 0, f"{name}: exit code {code}")
                results.append(f"{name} in {time.monotonic() - started:.2f} s")
            except subprocess.TimeoutExpired:
                raise CheckFailed(f"{name} did not end it within {QUIT_GRACE} s")
            finally:
                process.kill()
                process.wait()
    return "while reading 64 GiB of settings: " + ", ".join(results)


TESTS = [test_signals_in_full_screen, test_endings_while_the_report_waits,
         test_report_before_the_window, test_ignored_signals_stay_ignored,
         test_signals_while_the_settings_are_read]


def main():
    run_x_checks(TESTS, __doc__)


if __name__ == "__main__":
    run_script(main)
