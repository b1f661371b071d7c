#!/usr/bin/env python3
"""VELMORA on X servers that misbehave: one that accepts the connection and never answers, one
stopped in the middle of the run, one that goes away, and a window that another program destroys.
None of them hangs the program or ends it with Xlib's exit code 1: a display that does not answer
is no display, a quit signal ends the program whatever it waits on, and the loss of the server or
of the window ends it as Space does, with exit code 0 and one line on standard error. Uses the X
session of real_screen_tests.py and prints its kind of lines.

    bad_displays_tests.py VELMORA VELMORA-RENDER
"""

import os
import signal
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from real_screen_tests import NO_VGA, CheckFailed, Velmora, XSession, check, run_x_checks  # noqa

# How long velmora waits for a display that does not answer, and the little more it may take.
DISPLAY_PATIENCE = 10
# How long a quit signal may take to end a program that waits on a stopped display.
QUIT_GRACE = 2.5


def silent_listener():
    """A TCP socket on the port of a free X display number, which takes connections and never
    answers; with that display's name."""
    listener = socket.socket()
    for number in range(100, 200):
        try:
            listener.bind(("127.0.0.1", 6000 + number))
        except OSError:
            continue
        listener.listen(8)
        return listener, f"127.0.0.1:{number}"
    raise CheckFailed("no free X display number for a silent listener")


def start(velmora, display):
    env = {k: v for k, v in os.environ.items() if not k.startswith(("SDL_", "VELMORA_"))}
    env["DISPLAY"] = display
    return subprocess.Popen([velmora], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)


def expect_exit_zero(process, how, timeout):
    """The program ends within `timeout` seconds with exit code 0; its output and error output."""
    started = time.monotonic()
    try:
        out, err = process.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.communicate()
        raise CheckFailed(f"{how}: still running after {timeout} s")
    said = (err or b"")[-300:]
    check(process.returncode == 0, f"{how}: exit code {process.returncode}, said {said!r}")
    return time.monotonic() - started, out, err


def test_display_that_never_answers(session, velmora, render):
    listener, display = silent_listener()
    try:
        waited, out, _ = expect_exit_zero(start(velmora, display), "a silent display",
                                          DISPLAY_PATIENCE + 5)
        check(out == NO_VGA, f"printed {out!r}")
        check(waited >= DISPLAY_PATIENCE - 0.5, f"gave up after {waited:.1f} s")
        process = start(velmora, display)
        time.sleep(1)
        process.send_signal(signal.SIGTERM)
        took, _, _ = expect_exit_zero(process, "SIGTERM while it waits", QUIT_GRACE)
    finally:
        listener.close()
    return (f"no display after {waited:.1f} s; SIGTERM while it waited ended it in {took:.2f} s")


def test_stopped_server(session, velmora, render):
    with XSession() as own:
        run_ = Velmora(own, velmora, VELMORA_WINDOWED="1", VELMORA_SCALE="2")
        try:
            own.server.send_signal(signal.SIGSTOP)
            try:
                time.sleep(0.5)
                run_.process.send_signal(signal.SIGTERM)
                took, _, _ = expect_exit_zero(run_.process, "SIGTERM, the server stopped",
                                              QUIT_GRACE)
            finally:
                own.server.send_signal(signal.SIGCONT)
        finally:
            run_.kill()
    return f"SIGTERM ended it in {took:.2f} s"


def said(run_):
    """The lines of a run's error output."""
    run_.errors.seek(0)
    return run_.errors.read().decode().splitlines()


def test_server_goes_away(session, velmora, render):
    with XSession() as own:
        run_ = Velmora(own, velmora, VELMORA_WINDOWED="1", VELMORA_SCALE="2")
        try:
            own.server.kill()
            own.server.wait()
            took, _, _ = expect_exit_zero(run_.process, "the server gone", QUIT_GRACE)
            lines = said(run_)
        finally:
            run_.kill()
    check(len(lines) == 1 and "X server" in lines[0], f"said {lines!r}")
    return f"ended in {took:.2f} s, saying {lines[0]!r}"


def test_window_destroyed_from_outside(session, velmora, render):
    run_ = Velmora(session, velmora, VELMORA_WINDOWED="1", VELMORA_SCALE="2")
    try:
        session.xdotool("windowclose", run_.window)
        took = run_.expect_end("the window destroyed by another program")
        lines = said(run_)
        check(len(lines) == 1 and "destroyed" in lines[0], f"said {lines!r}")
        return f"ended in {took:.2f} s, saying {lines[0]!r}"
    finally:
        run_.kill()


TESTS = [test_display_that_never_answers, test_stopped_server, test_server_goes_away,
         test_window_destroyed_from_outside]


def main():
    run_x_checks(TESTS, __doc__)


if __name__ == "__main__":
    main()
