#!/usr/bin/env python3
"""VELMORA on X servers that misbehave: one that accepts the connection and never answers, one
stopped in the middle of the run, one that goes away, a window that another program destroys, and a
storm of resizes.
None of them hangs the program or ends it with Xlib's exit code 1: a display that does not answer
is no display, a quit signal ends the program whatever it waits on, and the loss of the server or
of the window ends it as Space does, with exit code 0 and one line on standard error; a window
claiming sizes far beyond the screen's costs no more memory than the screen. Uses the X
session of real_screen_tests.py and prints its kind of lines.

    bad_displays_tests.py VELMORA VELMORA-RENDER
"""

import ctypes
import os
import signal
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from real_screen_tests import (NO_VGA, CheckFailed, Velmora, XSession, check,  # noqa: E402
                               run_script, run_x_checks)

# How long velmora waits for a display that does not answer, and the little more it may take.
DISPLAY_PATIENCE = 10
# How long a quit signal may take to end a program that waits on a stopped display.
QUIT_GRACE = 2.5
# What the program's memory may grow by in a storm of resizes: a few frames of the screen's size.
STORM_GROWTH = 64 << 20
# Under AddressSanitizer, what is freed is held back for a while: the peak would count it.
NO_QUARANTINE = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "quarantine_size_mb=0"]))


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
    env = {k: v for k, v in os.environ.items() if not k.startswith(("SDL_", "VELMORA_"))
           and k not in ("WAYLAND_DISPLAY", "XDG_RUNTIME_DIR")}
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
            # Its connections close all the same; SIGKILL would leave its socket in /tmp/.X11-unix.
            own.server.terminate()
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


def peak_memory(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) * 1024
    raise CheckFailed("no VmHWM")


def resize_storm(session, window, count=400):
    """Resizes the window to `count` sizes far beyond the screen's, as fast as the server takes
    them."""
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XResizeWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_uint, ctypes.c_uint]
    x.XFlush.argtypes = x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    display = x.XOpenDisplay(session.env["DISPLAY"].encode())
    check(display, "cannot open the display")
    for i in range(count):
        x.XResizeWindow(display, int(window), 4000 + i * 373 % 6000, 4000 + i * 531 % 6000)
        x.XFlush(display)
        time.sleep(0.002)
    x.XSync(display, 0)
    x.XCloseDisplay(display)


def storm_costs(session, velmora):
    """What a storm of resizes adds to the peak memory, and how long SIGTERM then takes."""
    run_ = Velmora(session, velmora, VELMORA_WINDOWED="1", SDL_RENDER_DRIVER="software",
                   ASAN_OPTIONS=NO_QUARANTINE)
    try:
        before = peak_memory(run_.process.pid)
        resize_storm(session, run_.window)
        time.sleep(1)
        grown = peak_memory(run_.process.pid) - before
        check(grown <= STORM_GROWTH, f"the storm took {grown >> 20} MiB more")
        run_.process.send_signal(signal.SIGTERM)
        return grown, run_.expect_end("SIGTERM after the storm")
    finally:
        run_.kill()


def test_resize_storm(session, velmora, render):
    results = []
    grown, took = storm_costs(session, velmora)
    results.append(f"{grown >> 20} MiB more and SIGTERM in {took:.2f} s")
    with XSession() as bare:  # no window manager to hold the sizes back
        bare.manager.terminate()
        bare.manager.wait()
        grown, took = storm_costs(bare, velmora)
    results.append(f"without a window manager {grown >> 20} MiB, {took:.2f} s")
    return "400 resizes up to 10000 x 10000: " + "; ".join(results)


TESTS = [test_display_that_never_answers, test_stopped_server, test_server_goes_away,
         test_window_destroyed_from_outside, test_resize_storm]


def main():
    run_x_checks(TESTS, __doc__)


if __name__ == "__main__":
    run_script(main)
