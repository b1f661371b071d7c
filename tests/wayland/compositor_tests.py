#!/usr/bin/env python3
"""VELMORA natively on Wayland, with no X server at all: sway started headless (sway_session.py),
checked as real_screen_tests.py checks it on X, with the same checks of the picture. Full screen
and a window the compositor resizes, each laid out in 4:3; Alt+Enter; the keys; the window's
app_id and the compositor's idle inhibition; every way to end it; which driver it takes where
both Wayland and X are offered; and compositors that misbehave: one that never answers, one killed
while VELMORA runs, a storm of resizes. Prints real_screen_tests.py's kind of lines.

    compositor_tests.py VELMORA VELMORA-RENDER
"""

import os
import signal
import socket
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "x_server"))
sys.path.insert(0, HERE)

from bad_displays_tests import (DISPLAY_PATIENCE, NO_QUARANTINE, QUIT_GRACE,  # noqa: E402
                                STORM_GROWTH, expect_exit_zero, peak_memory, said)
from real_screen_tests import (NO_VGA, SCREEN_HEIGHT, SCREEN_WIDTH, Velmora,  # noqa: E402
                               XSession, check, differing_rows, expect_paused_and_calm,
                               frame_picture, line_mode, rendered, run, run_checks)
from checks import run_script  # noqa: E402
from sway_session import SwaySession  # noqa: E402

WHOLE = (0, 0, SCREEN_WIDTH, SCREEN_HEIGHT)
FRAME = (0, 32, 1280, 960)  # the 4:3 frame on the whole screen, between black bars
LOSSES = 10  # runs in which the compositor goes away: the loss races the presents


def bars_black(shot, top, bottom):
    """True when the rows above `top` and from `bottom` on are black."""
    return not any(shot[:top * SCREEN_WIDTH * 3] + shot[bottom * SCREEN_WIDTH * 3:])


def expect_laid_out(session, run_, expected, what):
    """The window, full screen or not, shows velmora-render's picture in the largest 4:3 frame
    that fits it, in its middle."""
    x, y, width, height = session.geometry(run_.window)
    if width * 3 <= height * 4:  # the tighter side decides, the other is rounded
        frame_width, frame_height = width, (width * 3 + 2) // 4
    else:
        frame_width, frame_height = (height * 4 + 1) // 3, height
    frame = (x + (width - frame_width) // 2, y + (height - frame_height) // 2, frame_width,
             frame_height)
    rows = differing_rows(frame_picture(session.screenshot(), frame), expected)
    check(not rows, f"{what}: the {width} x {height} window differs in rows {rows[:8]}")
    return f"{width} x {height}"


def test_full_screen(session, velmora, render):
    with tempfile.TemporaryDirectory(prefix="velmora-wayland-") as directory:
        settings, expected, _ = rendered(render, directory, b"PAUSED=YES\r\n")
        run_ = Velmora(session, velmora, [settings])
        try:
            return full_screen(session, run_, expected)
        finally:
            run_.kill()


def full_screen(session, run_, expected):
    check(session.geometry(run_.window) == WHOLE, "not full screen")
    check(session.view(run_.window)["fullscreen_mode"] == 1, "sway does not show it full screen")
    shot = session.screenshot()
    check(bars_black(shot, 32, 992), "the bars above and below the 4:3 frame are not black")
    rows = differing_rows(frame_picture(shot, FRAME), expected)
    check(not rows, f"full screen differs from velmora-render's picture in rows {rows[:8]}")
    # Alt+Enter: a window, which sway tiles over the whole screen; then one it floats and sizes.
    session.press(run_.window, "alt+Return")
    time.sleep(0.5)
    check(session.view(run_.window)["fullscreen_mode"] == 0, "Alt+Enter left it full screen")
    sizes = [expect_laid_out(session, run_, expected, "tiled")]
    # Sizes whose frame is a whole number of pixels wide for each pixel of the picture, where
    # each pixel's centre shows its colour unblended (bars at the sides, above and below, none).
    for size in ("800 480", "640 600", "960 720"):
        session.command(f"[con_id={run_.window}] floating enable, resize set {size}")
        time.sleep(0.5)
        sizes.append(expect_laid_out(session, run_, expected, f"resized to {size}"))
    session.press(run_.window, "alt+Return")
    time.sleep(0.5)
    check(session.geometry(run_.window) == WHOLE, "Alt+Enter again did not fill the screen")
    rows = differing_rows(frame_picture(session.screenshot(), FRAME), expected)
    check(not rows, f"full screen again differs in rows {rows[:8]}")
    session.press(run_.window, "space")
    run_.expect_end("Space")
    return ("1280 x 960 between black bars, equal to velmora-render's; Alt+Enter to windows of "
            + ", ".join(sizes) + " and back")


def test_window_and_keys(session, velmora, render):
    run_ = Velmora(session, velmora, VELMORA_WINDOWED="1", VELMORA_SCALE="2")
    try:
        view = session.view(run_.window)
        check(view["app_id"] == "velmora", f"app_id {view['app_id']!r}")
        check(view["fullscreen_mode"] == 0, "VELMORA_WINDOWED=1 is full screen")
        check(view["inhibit_idle"], "the screen may blank while it runs")
        before = session.screenshot()
        time.sleep(0.3)
        check(session.screenshot() != before, "the running animation does not move")
        # Tiled over the whole screen: the frame is that of full screen.
        share = expect_paused_and_calm(session, run_, FRAME)
        check(session.view(run_.window)["inhibit_idle"], "paused, the screen may blank")
        session.press(run_.window, "Tab")
        time.sleep(0.3)
        before = session.screenshot()
        time.sleep(0.3)
        check(session.screenshot() != before, "Tab again did not go on")
        session.press(run_.window, "space")
        took = run_.expect_end("Space")
        check(run_.output == b"", f"printed {run_.output!r}")
        return (f"app_id velmora, idle inhibited, Tab paused ({share:.1%} of a core) and went on, "
                f"PrintScreen's file is the screen, Space ended it in {took:.2f} s")
    finally:
        run_.kill()


def test_key_at_the_report(session, velmora, render):
    with tempfile.TemporaryDirectory(prefix="velmora-wayland-") as directory:
        # A radius beyond 32767 overflows in the first frame's circle, with the mode active.
        settings, expected, report = rendered(render, directory,
                                              b"RADIUS=40000\r\nMAXRAD=100000\r\n")
        run_ = Velmora(session, velmora, [settings], interactive=True)
        try:
            rows = differing_rows(frame_picture(session.screenshot(), FRAME), expected)
            check(rows and set(rows) <= set(range(32, 40)),
                  f"the screen differs from the report's picture in rows {rows[:8]}")
            session.press(run_.window, "ctrl+x")
            run_.expect_end("Ctrl+X after the report")
            check(run_.output.startswith(report), f"printed {run_.output!r}")
            return "the report on the screen and on standard output; Ctrl+X ended it"
        finally:
            run_.kill()


def test_endings(session, velmora, render):
    results = []
    for how in ("the compositor's close", "SIGINT", "SIGTERM", "SIGHUP"):
        run_ = Velmora(session, velmora, VELMORA_WINDOWED="1")
        try:
            if how.startswith("SIG"):
                run_.process.send_signal(getattr(signal, how))
            else:
                session.command(f"[con_id={run_.window}] kill")
            results.append(f"{how} in {run_.expect_end(how):.2f} s")
        finally:
            run_.kill()
    return ", ".join(results)


def on_x(x_session):
    return bool(x_session.xdotool("search", "--name", "^VELMORA$").stdout.split())


def test_drivers(session, velmora, render):
    """Wayland before X11 where both are offered, SDL_VIDEODRIVER before either, X11 where the
    compositor named is none."""
    results = []
    with XSession(manager=False) as x_session:
        both = dict(session.env, DISPLAY=x_session.env["DISPLAY"])
        cases = (("both offered", {}, "Wayland"),
                 ("SDL_VIDEODRIVER=x11", {"SDL_VIDEODRIVER": "x11"}, "X11"),
                 ("no compositor named", {"WAYLAND_DISPLAY": "wayland-none"}, "X11"))
        for what, variables, expected in cases:
            process = subprocess.Popen([velmora], env=dict(both, **variables),
                                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            try:
                deadline = time.monotonic() + 10
                shown = None
                while shown is None and time.monotonic() < deadline:
                    if not session.window_gone():
                        shown = "Wayland"
                    elif on_x(x_session):
                        shown = "X11"
                    time.sleep(0.1)
                check(shown == expected, f"{what}: shown on {shown}, not {expected}")
                results.append(f"{what}: {shown}")
            finally:
                process.terminate()
                process.wait(timeout=10)
    alone = dict(session.env, WAYLAND_DISPLAY="wayland-none")
    result = run([velmora], env=alone, stdin=subprocess.DEVNULL)
    check(result.returncode == 0, f"no compositor, no X server: exit code {result.returncode}")
    check(result.stdout == NO_VGA, f"no compositor, no X server: printed {result.stdout!r}")
    return "; ".join(results) + "; neither: the no-display line alone, exit code 0"


def test_compositor_that_never_answers(session, velmora, render):
    with tempfile.TemporaryDirectory(prefix="velmora-wayland-") as directory:
        listener = socket.socket(socket.AF_UNIX)
        listener.bind(os.path.join(directory, "silent"))
        listener.listen(8)
        env = {k: v for k, v in session.env.items() if k != "DISPLAY"}
        env.update(XDG_RUNTIME_DIR=directory, WAYLAND_DISPLAY="silent")
        def start():
            return subprocess.Popen([velmora], env=env, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            waited, out, _ = expect_exit_zero(start(), "a silent compositor",
                                              DISPLAY_PATIENCE + 5)
            check(out == NO_VGA, f"printed {out!r}")
            check(waited >= DISPLAY_PATIENCE - 0.5, f"gave up after {waited:.1f} s")
            process = start()
            time.sleep(1)
            process.send_signal(signal.SIGTERM)
            took, _, _ = expect_exit_zero(process, "SIGTERM while it waits", QUIT_GRACE)
        finally:
            listener.close()
    return f"no display after {waited:.1f} s; SIGTERM while it waited ended it in {took:.2f} s"


def test_compositor_goes_away(session, velmora, render):
    """Killed or ended, in a window and full screen, while the presents run."""
    took = []
    for number in range(LOSSES):
        how = "SIGKILL" if number % 2 == 0 else "SIGTERM"
        variables = {"VELMORA_WINDOWED": "1"} if number % 4 < 2 else {}
        with SwaySession() as own:
            run_ = Velmora(own, velmora, interactive=True, **variables)
            try:
                time.sleep(0.2 * (number % 3))
                own.server.send_signal(getattr(signal, how))
                took.append(expect_exit_zero(run_.process, f"run {number}: the compositor "
                                             f"ended by {how}", 1.0)[0])
                lines = said(run_)
                check(len(lines) == 1 and "Wayland compositor" in lines[0],
                      f"run {number}: said {lines!r}")
                check(line_mode(run_.terminal), f"run {number}: the terminal's modes changed")
            finally:
                run_.kill()
    return (f"{LOSSES} runs, SIGKILL and SIGTERM: ended within {max(took):.2f} s, "
            f"saying {lines[0]!r}")


def test_resize_storm(session, velmora, render):
    run_ = Velmora(session, velmora, VELMORA_WINDOWED="1", SDL_RENDER_DRIVER="software",
                   ASAN_OPTIONS=NO_QUARANTINE)
    try:
        session.command(f"[con_id={run_.window}] floating enable")
        before = peak_memory(run_.process.pid)
        for i in range(400):
            session.command(f"[con_id={run_.window}] resize set "
                            f"{320 + i * 373 % 960} {240 + i * 531 % 784}")
        time.sleep(1)
        grown = peak_memory(run_.process.pid) - before
        check(grown <= STORM_GROWTH, f"the storm took {grown >> 20} MiB more")
        run_.process.send_signal(signal.SIGTERM)
        took = run_.expect_end("SIGTERM after the storm")
        return f"400 resizes: {grown >> 20} MiB more, SIGTERM then in {took:.2f} s"
    finally:
        run_.kill()


TESTS = [test_full_screen, test_window_and_keys, test_key_at_the_report, test_endings,
         test_drivers, test_compositor_that_never_answers, test_compositor_goes_away,
         test_resize_storm]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    velmora, render = (os.path.abspath(path) for path in sys.argv[1:])
    with SwaySession() as session:
        run_checks(TESTS, session, velmora, render)


if __name__ == "__main__":
    run_script(main)
