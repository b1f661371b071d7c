#!/usr/bin/env python3
"""VELMORA in screensaver mode on a real X server: drawing into a window that another program made.

host_window.py stands in for the screensaver daemon: it makes a bare window and names it to velmora
in XSCREENSAVER_WINDOW, as the daemons do. The checks look at screenshots of the virtual screen and
ask the host about its window, focus and grabs. With a third argument, the screenshots of the
picture checks are also saved there as PNG files, to look at. Prints a line per check and closes
with "N passed, N failed".

    screensaver_tests.py VELMORA VELMORA-RENDER [SCREENSHOT-DIRECTORY]
"""

import os
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from real_screen_tests import (NO_VGA, SCREEN_HEIGHT, SCREEN_WIDTH, CheckFailed,  # noqa: E402
                               XSession, check, differing_rows, frame_picture, rendered, run,
                               run_checks, run_script)

HOST_PROGRAM = os.path.join(os.path.dirname(os.path.abspath(__file__)), "host_window.py")
HOST_X, HOST_Y = 100, 100
# Both shapes hold a 640 x 480 frame: bars beside it, then above and below it.
WIDE, TALL = (1000, 480), (640, 800)
WIDE_FRAME = (HOST_X + 180, HOST_Y, 640, 480)
TALL_FRAME = (HOST_X, HOST_Y + 160, 640, 480)
NO_SUCH_WINDOW = "0x1ffffff0"
# Less than a picture of a 16000 x 16000 window (1000 MiB), more than the program needs.
HUGE_HOST_MEMORY = 256 << 20


class Host:
    """host_window.py and its window at HOST_X, HOST_Y."""

    def __init__(self, session, size, kind=()):
        self.process = subprocess.Popen(
            [sys.executable, HOST_PROGRAM, str(HOST_X), str(HOST_Y), *map(str, size), *kind],
            env=session.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        try:
            self.id = self.process.stdout.readline().strip()
            check(self.id, "the host made no window")
        except BaseException:  # the caller has no host to end
            self.__exit__()
            raise

    def ask(self, *command):
        self.process.stdin.write(" ".join(map(str, command)) + "\n")
        self.process.stdin.flush()
        return self.process.stdout.readline().strip()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.process.stdin.close()
        try:
            self.process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class Saver:
    """One run of velmora drawing into the host's window."""

    def __init__(self, session, velmora, window_id, arguments=(), **variables):
        env = dict(session.env, XSCREENSAVER_WINDOW=window_id, **variables)
        self.process = subprocess.Popen([velmora, *arguments], env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def expect_end(self, how):
        """The program ends within a second with exit code 0."""
        started = time.monotonic()
        try:
            code = self.process.wait(timeout=1.0)
        except subprocess.TimeoutExpired:
            raise CheckFailed(f"{how} did not end the program within a second")
        took = time.monotonic() - started
        check(code == 0, f"{how}: exit code {code}, {self.process.stderr.read()!r}")
        return took

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.process.stdout.close()
        self.process.stderr.close()


def region(shot, left, top, width, height):
    """The RGB bytes of a rectangle of the screen, row after row."""
    return b"".join(shot[((top + y) * SCREEN_WIDTH + left) * 3:
                         ((top + y) * SCREEN_WIDTH + left + width) * 3] for y in range(height))


def bars(frame, size):
    """The rectangles of the host window outside the frame."""
    fx, fy, width, height = frame
    host_width, host_height = size
    right, bottom = HOST_X + host_width, HOST_Y + host_height
    return [(HOST_X, HOST_Y, fx - HOST_X, host_height), (fx + width, HOST_Y, right - fx - width,
            host_height), (fx, HOST_Y, width, fy - HOST_Y), (fx, fy + height, width,
                                                             bottom - fy - height)]


def outside(shot, size):
    """The screen around the host window: a band of 40 pixels on each side."""
    width, height = size
    return [region(shot, HOST_X - 40, HOST_Y - 40, width + 80, 40),
            region(shot, HOST_X - 40, HOST_Y + height, width + 80, 40),
            region(shot, HOST_X - 40, HOST_Y, 40, height),
            region(shot, HOST_X + width, HOST_Y, 40, height)]


def await_picture(session, frame, expected, timeout=10, tolerance=0):
    """The first screenshot whose frame shows the expected picture, each channel within
    `tolerance`."""
    deadline = time.monotonic() + timeout
    while True:
        shot = session.screenshot()
        rows = differing_rows(frame_picture(shot, frame), expected, tolerance)
        if not rows:
            return shot
        check(time.monotonic() < deadline,
              f"the frame {frame} differs from velmora-render's picture in rows {rows[:8]}...")
        time.sleep(0.1)


def await_drawing(session, what):
    """Waits until something shows in the wide host's frame."""
    deadline = time.monotonic() + 10
    while not any(region(session.screenshot(), *WIDE_FRAME)):
        check(time.monotonic() < deadline, f"{what}: nothing appeared in the host window")
        time.sleep(0.1)


def save(shot, shots, name):
    if shots:
        run(["convert", "-size", f"{SCREEN_WIDTH}x{SCREEN_HEIGHT}", "-depth", "8", "rgb:-",
             os.path.join(shots, name)], input=shot)


def expect_letter_boxed(shot, frame, size, before):
    check(not any(b"".join(region(shot, *bar) for bar in bars(frame, size) if bar[2] and bar[3])),
          f"the bars around the frame {frame} are not black")
    check(outside(shot, size) == outside(before, size), "something was drawn outside the host")


def test_picture_follows_the_window(session, velmora, render, shots):
    with tempfile.TemporaryDirectory(prefix="velmora-x-") as directory, \
            Host(session, WIDE) as host:
        settings, expected, _ = rendered(render, directory, b"PAUSED=YES\r\n")
        before = session.screenshot()
        saver = Saver(session, velmora, host.id, [settings])
        try:
            shot = await_picture(session, WIDE_FRAME, expected)
            save(shot, shots, "screensaver-wide.png")
            expect_letter_boxed(shot, WIDE_FRAME, WIDE, before)
            check(session.window_gone(), "velmora opened a window of its own")
            check(host.ask("resize", *TALL) == "resized", "the host could not resize its window")
            before = session.screenshot()
            shot = await_picture(session, TALL_FRAME, expected)
            save(shot, shots, "screensaver-tall.png")
            expect_letter_boxed(shot, TALL_FRAME, TALL, before)
            saver.process.send_signal(signal.SIGTERM)
            saver.expect_end("SIGTERM")
            check(saver.process.stdout.read() == b"", "velmora printed something")
            return ("velmora-render's picture in a 640 x 480 frame, black bars beside it, then "
                    "above and below it once the host made its window tall")
        finally:
            saver.kill()


def test_sigterm_ends_the_animation(session, velmora, render, shots):
    with Host(session, WIDE) as host:
        focus = host.ask("focus")
        before = session.screenshot()
        saver = Saver(session, velmora, host.id)
        try:
            await_drawing(session, "running")
            first = session.screenshot()
            time.sleep(0.3)
            second = session.screenshot()
            save(second, shots, "screensaver-running.png")
            check(region(first, *WIDE_FRAME) != region(second, *WIDE_FRAME),
                  "the animation does not move")
            expect_letter_boxed(second, WIDE_FRAME, WIDE, before)
            check(host.ask("focus") == focus, "velmora took the keyboard focus")
            host.ask("take_focus")
            session.xdotool("key", "space")
            time.sleep(0.3)
            check(saver.process.poll() is None, "Space typed at the host's window ended velmora")
            grab = host.ask("grab")
            check(grab == "grabbed", f"the host could not grab the keyboard and pointer: {grab}")
            saver.process.send_signal(signal.SIGTERM)
            took = saver.expect_end("SIGTERM")
            check(host.ask("alive") == "viewable", "the host window did not survive")
            return (f"it moves in its frame, leaves focus, keys and grabs to the host; SIGTERM "
                    f"ended it in {took:.2f} s and the host window lives on")
        finally:
            saver.kill()


def test_host_destroys_its_window(session, velmora, render, shots):
    results = []
    with tempfile.TemporaryDirectory(prefix="velmora-x-") as directory:
        paused, _, _ = rendered(render, directory, b"PAUSED=YES\r\n")
        for how, arguments in (("running", []), ("paused", [paused])):
            with Host(session, WIDE) as host:
                saver = Saver(session, velmora, host.id, arguments)
                try:
                    await_drawing(session, how)
                    host.ask("destroy")
                    took = saver.expect_end(f"{how}, the window destroyed,")
                    results.append(f"{how} in {took:.2f} s")
                finally:
                    saver.kill()
    return "velmora ended by itself, " + ", ".join(results)


def test_no_such_window(session, velmora, render, shots):
    env = dict(session.env, XSCREENSAVER_WINDOW=NO_SUCH_WINDOW)
    result = run([velmora], env=env, stdin=subprocess.DEVNULL)
    check(result.returncode == 0, f"exit code {result.returncode}")
    check(result.stdout == NO_VGA, f"printed {result.stdout!r}")
    check(session.window_gone(), "velmora opened a window of its own")
    return f"XSCREENSAVER_WINDOW={NO_SUCH_WINDOW}: the message, exit code 0"


def test_host_window_beyond_the_screen(session, velmora, render, shots):
    """A host window of 16000 x 16000: what the program draws, and its memory, follow the part of
    the window on the screen."""
    with Host(session, (16000, 16000)) as host:
        # Under AddressSanitizer, what is freed is held back for a while: the peak would count it.
        saver = Saver(session, velmora, host.id, ASAN_OPTIONS=":".join(
            filter(None, [os.environ.get("ASAN_OPTIONS"), "quarantine_size_mb=0"])))
        try:
            await_drawing(session, "a window of 16000 x 16000")
            save(session.screenshot(), shots, "screensaver-huge.png")
            with open(f"/proc/{saver.process.pid}/status") as status:
                peak = next(int(line.split()[1]) << 10 for line in status
                            if line.startswith("VmHWM:"))
            check(peak < HUGE_HOST_MEMORY, f"velmora took {peak >> 20} MiB")
            saver.process.send_signal(signal.SIGTERM)
            took = saver.expect_end("SIGTERM")
            return f"drawn on the screen's part, {peak >> 20} MiB at the most; SIGTERM in {took:.2f} s"
        finally:
            saver.kill()


def test_deep_colour_display(session, velmora, render, shots):
    """On an X server of 30 bits a pixel, which SDL's window surfaces do not take, the picture
    still reaches the host's window."""
    with XSession(manager=False, depth=30) as deep, \
            tempfile.TemporaryDirectory(prefix="velmora-x-") as directory, \
            Host(deep, WIDE) as host:
        settings, expected, _ = rendered(render, directory, b"PAUSED=YES\r\n")
        before = deep.screenshot()
        saver = Saver(deep, velmora, host.id, [settings])
        try:
            # Each level goes to 10 bits and back to 8 for the screenshot.
            shot = await_picture(deep, WIDE_FRAME, expected, tolerance=1)
            save(shot, shots, "screensaver-deep-colour.png")
            expect_letter_boxed(shot, WIDE_FRAME, WIDE, before)
            saver.process.send_signal(signal.SIGTERM)
            saver.expect_end("SIGTERM")
            check(saver.process.stdout.read() == b"", "velmora printed something")
            return "velmora-render's picture in the 640 x 480 frame of a 30-bit display"
        finally:
            saver.kill()


def test_input_only_window(session, velmora, render, shots):
    with Host(session, WIDE, ["input-only"]) as host:
        env = dict(session.env, XSCREENSAVER_WINDOW=host.id)
        result = run([velmora], env=env, stdin=subprocess.DEVNULL)
    check(result.returncode == 0, f"exit code {result.returncode}, {result.stderr!r}")
    check(result.stdout == NO_VGA, f"printed {result.stdout!r}")
    lines = result.stderr.decode().splitlines()
    check(len(lines) == 1 and "InputOnly" in lines[0], f"said {result.stderr!r}")
    return f"an InputOnly window: the message, exit code 0 and {lines[0]!r}"


TESTS = [test_picture_follows_the_window, test_sigterm_ends_the_animation,
         test_host_destroys_its_window, test_no_such_window, test_host_window_beyond_the_screen,
         test_deep_colour_display, test_input_only_window]


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    velmora, render = (os.path.abspath(path) for path in sys.argv[1:3])
    shots = sys.argv[3] if len(sys.argv) == 4 else None
    if shots:
        os.makedirs(shots, exist_ok=True)
    with XSession() as session:
        run_checks(TESTS, session, velmora, render, shots)


if __name__ == "__main__":
    run_script(main)
