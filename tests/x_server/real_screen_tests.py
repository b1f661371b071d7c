#!/usr/bin/env python3
"""VELMORA on a real X server, checked the way a person would check it.

Starts Xvfb on a free display with a small window manager (evilwm), runs velmora in a window and
full screen, types with xdotool and looks at screenshots taken with ImageMagick's import. Prints a
line per check and closes with "N passed, N failed"; the exit code is 1 when a check failed.

    real_screen_tests.py VELMORA VELMORA-RENDER
"""

import os
import pty
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from checks import CheckFailed, check, run, run_checks  # noqa: E402,F401

SCREEN_WIDTH, SCREEN_HEIGHT = 1280, 1024
NO_VGA = b"You need 256 color VGA for this program.\r\n"
CLK_TCK = os.sysconf("SC_CLK_TCK")


class XSession:
    """Xvfb on the display numbered `display` (by default one it picks itself) with a screen of
    `size` (by default SCREEN_WIDTH x SCREEN_HEIGHT) and `depth` bits a pixel, with evilwm
    managing the windows unless `manager` is False: a bare X server, as a kiosk or `xinit velmora`
    has it."""

    def __init__(self, display=None, size=(SCREEN_WIDTH, SCREEN_HEIGHT), manager=True, depth=24):
        self.display = [] if display is None else [f":{display}"]
        self.size = size
        self.depth = depth
        self.with_manager = manager

    def __enter__(self):
        read_end, write_end = os.pipe()
        width, height = self.size
        self.server = subprocess.Popen(
            ["Xvfb", *self.display, "-displayfd", str(write_end), "-screen", "0",
             f"{width}x{height}x{self.depth}", "-nolisten", "tcp", "-noreset"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as display_number:
            number = display_number.readline().strip()
        check(number, "Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=f":{number}")
        for name in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_RENDER_DRIVER",
                     "VELMORA_WINDOWED", "VELMORA_SCALE", "VELMORA_FPS"):
            self.env.pop(name, None)
        self.manager = None
        if self.with_manager:
            # evilwm's own default font comes with a package that a minimal system lacks; the X
            # server has "fixed" built in.
            self.manager = subprocess.Popen(["evilwm", "-fn", "fixed"], env=self.env,
                                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self._await_manager()
        return self

    def _await_manager(self):
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            supported = run(["xprop", "-root", "_NET_SUPPORTED"], env=self.env).stdout
            if b"_NET_WM_STATE_FULLSCREEN" in supported:
                return
            time.sleep(0.05)
        raise CheckFailed("the window manager did not start")

    def __exit__(self, *exc):
        for process in (self.manager, self.server):
            if process is None:
                continue
            process.terminate()
            process.wait(timeout=10)

    def xdotool(self, *arguments):
        return run(["xdotool", *arguments], env=self.env)

    def window(self, timeout=10):
        """The id of VELMORA's window, once it is on the screen."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = self.xdotool("search", "--onlyvisible", "--name", "^VELMORA$").stdout.split()
            if found:
                time.sleep(0.5)  # let the first pictures reach the window
                return found[0].decode()
            time.sleep(0.05)
        raise CheckFailed("no VELMORA window appeared")

    def window_gone(self):
        return not self.xdotool("search", "--name", "^VELMORA$").stdout.split()

    def geometry(self, window):
        shell = self.xdotool("getwindowgeometry", "--shell", window).stdout.decode()
        values = dict(line.split("=", 1) for line in shell.split())
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def xprop_numbers(self, window, name):
        """A 32-bit property of a window as numbers."""
        shown = run(["xprop", "-id", window, "-notype", "-f", name, "32c", name],
                    env=self.env).stdout.decode()
        return [int(word) for word in shown.split("=", 1)[-1].replace(",", " ").split()
                if word.isdigit()]

    def press(self, window, *keys):
        self.xdotool("windowfocus", "--sync", window)
        self.xdotool("key", "--delay", "40", *keys)

    def screenshot(self):
        shot = run(["import", "-window", "root", "-depth", "8", "rgb:-"], env=self.env).stdout
        check(len(shot) == SCREEN_WIDTH * SCREEN_HEIGHT * 3, "the screenshot failed")
        return shot


def pixel(shot, x, y):
    at = (y * SCREEN_WIDTH + x) * 3
    return shot[at:at + 3]


def frame_picture(shot, frame):
    """The 320 x 200 picture a frame shows, each pixel taken at the centre of its area."""
    fx, fy, width, height = frame
    rows = []
    for y in range(200):
        sy = fy + int((y + 0.5) * height / 200)
        rows.append(b"".join(pixel(shot, fx + int((x + 0.5) * width / 320), sy)
                             for x in range(320)))
    return b"".join(rows)


def screenshot_picture(path):
    """PrintScreen's file, which must be an indexed PNG of 640 x 480 (4:3, square pixels), as the
    320 x 200 RGB bytes of the screen it shows: each screen pixel taken at the centre of its area."""
    with open(path, "rb") as png:
        header = png.read(26)
    size, colour_type = struct.unpack(">II", header[16:24]), header[25]
    check(size == (640, 480) and colour_type == 3,
          f"PrintScreen saved a picture of {size} with PNG colour type {colour_type}")
    rgb = run(["convert", path, "-depth", "8", "rgb:-"]).stdout
    starts = ((int((y + 0.5) * 2.4) * 640 + 2 * x) * 3 for y in range(200) for x in range(320))
    return b"".join(rgb[at:at + 3] for at in starts)


def raw_picture(path):
    """velmora-render's raw screen (attributes, then 6-bit palette) as 320 x 200 RGB bytes."""
    with open(path, "rb") as raw:
        data = raw.read()
    attributes, palette = data[:64000], data[64000:]
    levels = bytes((v * 255 + 31) // 63 for v in palette)
    return b"".join(levels[a * 3:a * 3 + 3] for a in attributes)


def differing_rows(a, b, tolerance=0):
    """The rows of two 320 x 200 pictures in which a channel differs by more than `tolerance`."""
    def differ(y):
        row_a, row_b = a[y * 960:(y + 1) * 960], b[y * 960:(y + 1) * 960]
        if row_a == row_b or len(row_a) != len(row_b):
            return row_a != row_b
        return any(abs(p - q) > tolerance for p, q in zip(row_a, row_b))
    return [y for y in range(200) if differ(y)]


def shell_terminal(fd):
    """A terminal as a shell leaves it for a program: lines edited and echoed until Enter. Only
    the output is passed on as it is, so that what the program writes can be compared byte for
    byte."""
    attributes = termios.tcgetattr(fd)
    attributes[1] &= ~termios.OPOST
    termios.tcsetattr(fd, termios.TCSANOW, attributes)


def line_mode(fd):
    """True when the terminal on `fd` is in canonical mode with echo, as a shell left it."""
    local_modes = termios.tcgetattr(fd)[3]
    return local_modes & (termios.ICANON | termios.ECHO) == termios.ICANON | termios.ECHO


def process_state(pid):
    """The state letter in /proc (S: asleep, R: running) and where in the kernel it sleeps."""
    with open(f"/proc/{pid}/stat") as stat:
        state = stat.read().rsplit(")", 1)[1].split()[0]
    with open(f"/proc/{pid}/wchan") as wchan:
        return state, wchan.read()


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLK_TCK


class Velmora:
    """One run of velmora in its own working directory."""

    def __init__(self, session, program, arguments=(), interactive=False, window=True,
                 **variables):
        self.session = session
        self.directory = tempfile.mkdtemp(prefix="velmora-x-")
        env = dict(session.env, **variables)
        self.output = b""
        # What the program says on its error output, shown when a check of its end fails.
        self.errors = open(os.path.join(self.directory, "stderr.txt"), "w+b")
        if interactive:  # standard input and output a terminal, as in a console
            self.terminal, child = pty.openpty()
            shell_terminal(child)
            self.process = subprocess.Popen([program, *arguments], cwd=self.directory, env=env,
                                            stdin=child, stdout=child, stderr=self.errors)
            os.close(child)
        else:
            self.terminal = None
            self.process = subprocess.Popen([program, *arguments], cwd=self.directory, env=env,
                                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                            stderr=self.errors)
        self.window = session.window() if window else None

    def screenshot_file(self, number=1):
        """Waits for PrintScreen's file velmora-NNNN.png."""
        path = os.path.join(self.directory, f"velmora-{number:04d}.png")
        deadline = time.monotonic() + 5
        while not os.path.exists(path):
            check(time.monotonic() < deadline, f"PrintScreen wrote no {os.path.basename(path)}")
            time.sleep(0.05)
        return path

    def read_terminal(self):
        while True:
            try:
                chunk = os.read(self.terminal, 4096)
            except OSError:
                return
            if not chunk:
                return
            self.output += chunk

    def expect_end(self, how):
        """The program ends within a second with exit code 0, and its window is gone."""
        started = time.monotonic()
        try:
            code = self.process.wait(timeout=1.0)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise CheckFailed(f"{how} did not end the program within a second")
        took = time.monotonic() - started
        if self.terminal is not None:
            self.read_terminal()
        else:
            self.output = self.process.stdout.read()
        self.errors.seek(0)
        errors = self.errors.read()[-600:]
        check(code == 0, f"{how}: exit code {code}; its error output ended {errors!r}")
        check(self.session.window_gone(), f"{how}: the window is still there")
        return took

    def kill(self):
        """Ends the run if it is still going, and removes its working directory."""
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if self.terminal is not None:
            os.close(self.terminal)
            self.terminal = None
        self.errors.close()
        shutil.rmtree(self.directory, ignore_errors=True)


def expect_paused_and_calm(session, run_, frame):
    """Tab pauses: two screenshots a second apart are the same, and the program rests meanwhile.
    PrintScreen's file then holds the picture the screen shows."""
    session.press(run_.window, "Tab")
    time.sleep(0.3)
    session.press(run_.window, "Print")
    shown = screenshot_picture(run_.screenshot_file())
    first = session.screenshot()
    cpu = cpu_seconds(run_.process.pid)
    started = time.monotonic()
    time.sleep(1.0)
    second = session.screenshot()
    share = (cpu_seconds(run_.process.pid) - cpu) / (time.monotonic() - started)
    check(first == second, "the paused screen changed within a second")
    check(share < 0.05, f"paused, the program used {share:.1%} of a core")
    picture = frame_picture(first, frame)
    rows = differing_rows(picture, shown)
    check(not rows, f"the screen differs from the program's picture in rows {rows[:8]}...")
    return share


def test_no_display(session, velmora, render):
    # As in a bare login: no X server, no Wayland compositor, no runtime folder to find one in.
    env = {k: v for k, v in session.env.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR")}
    result = run([velmora], env=env, timeout=10, stdin=subprocess.DEVNULL)
    check(result.returncode == 0, f"exit code {result.returncode}")
    check(result.stdout == NO_VGA, f"printed {result.stdout!r}")
    check(result.stderr == b"", f"said on its error output {result.stderr!r}")
    return "the message alone, exit code 0"


def without_display(session, velmora, arguments, directory, stderr_on_terminal):
    """Runs velmora where it finds no display; gives its standard output and error output."""
    env = {k: v for k, v in session.env.items() if k != "DISPLAY"}
    if not stderr_on_terminal:
        result = run([velmora, *arguments], env=env, cwd=directory, stdin=subprocess.DEVNULL)
        return result.returncode, result.stdout, result.stderr
    terminal, child = pty.openpty()
    process = subprocess.Popen([velmora, *arguments], env=env, cwd=directory,
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=child)
    os.close(child)
    output = process.communicate(timeout=10)[0]
    errors = b""
    while True:
        try:
            chunk = os.read(terminal, 4096)
        except OSError:
            break
        if not chunk:
            break
        errors += chunk
    os.close(terminal)
    return process.returncode, output, errors


def test_command_line(session, velmora, render):
    with tempfile.TemporaryDirectory(prefix="velmora-x-") as directory:
        code, output, _ = without_display(session, velmora, ["--help"], directory, False)
        check(code == 0 and output.startswith(b"usage: velmora [SETTINGS-FILE]\n"),
              f"--help: exit code {code}, printed {output[:80]!r}")
        code, output, _ = without_display(session, velmora, ["--version"], directory, False)
        check(code == 0 and output.startswith(b"velmora ") and output.count(b"\n") == 1,
              f"--version: exit code {code}, printed {output!r}")
        with open(os.path.join(directory, "--help"), "wb") as settings:
            settings.write(b"DX=2\r\n")
        code, output, _ = without_display(session, velmora, ["--help"], directory, False)
        check(output == NO_VGA, f"with a settings file named --help, printed {output!r}")

        with open(os.path.join(directory, "unix.txt"), "wb") as settings:
            settings.write(b"DX=2\nDY=3\n")
        hints = {"nope.txt": b'velmora: no settings file "nope.txt", so the defaults apply',
                 "unix.txt": b'velmora: "unix.txt" ends lines in bare line feeds'}
        for name, hint in hints.items():
            code, output, errors = without_display(session, velmora, [name], directory, True)
            check(output == NO_VGA, f"{name}: standard output {output!r}")
            check(hint in errors and b"velmora-settings " + name.encode() in errors,
                  f"{name}: the terminal showed {errors!r}")
            _, _, errors = without_display(session, velmora, [name], directory, False)
            check(b"velmora:" not in errors, f"{name}: hint in a piped error output: {errors!r}")
    return "--help and --version answer; hints on a terminal's error output only"


def test_window(session, velmora, render):
    run_ = Velmora(session, velmora, VELMORA_WINDOWED="1", VELMORA_SCALE="3")
    try:
        x, y, width, height = session.geometry(run_.window)
        check((width, height) == (960, 720), f"the window is {width} x {height}")
        before = session.screenshot()
        time.sleep(0.3)
        check(session.screenshot() != before, "the running animation does not move")
        share = expect_paused_and_calm(session, run_, (x, y, 960, 720))
        session.press(run_.window, "space")
        took = run_.expect_end("Space")
        check(run_.output == b"", f"printed {run_.output!r}")
        return f"960 x 720, paused {share:.1%} of a core, Space ended it in {took:.2f} s"
    finally:
        run_.kill()


def expect_size_limits(session, window, what):
    """The window manager is told the window's smallest size, one 4:3 frame of 320 x 240, and its
    largest, the screen's."""
    hints = run(["xprop", "-id", window, "WM_NORMAL_HINTS"], env=session.env).stdout
    limits = (b"minimum size: 320 by 240",
              f"maximum size: {SCREEN_WIDTH} by {SCREEN_HEIGHT}".encode())
    check(all(limit in hints for limit in limits), f"{what}: size hints {hints!r}")


def window_icon(session, window):
    """The window's _NET_WM_ICON: its width, height and 0xAARRGGBB pixels."""
    shown = session.xprop_numbers(window, "_NET_WM_ICON")
    check(len(shown) > 2, "the window has no icon")
    width, height = shown[:2]
    return width, height, shown[2:2 + width * height]


def test_window_icon_and_sizes(session, velmora, render):
    # Asked for more than the screen holds, the window takes the largest multiple that fits.
    run_ = Velmora(session, velmora, VELMORA_WINDOWED="1", VELMORA_SCALE="16")
    try:
        _, _, width, height = session.geometry(run_.window)
        check((width, height) == (1280, 960),
              f"VELMORA_SCALE=16: the window is {width} x {height}")
        expect_size_limits(session, run_.window, "VELMORA_SCALE=16")
        session.xdotool("windowsize", "--sync", run_.window, "100", "100")
        x, y, width, height = session.geometry(run_.window)
        check((width, height) == (320, 240),
              f"shrunk to 100 x 100, the window is {width} x {height}")
        # Resized, the window stays where it is (evilwm draws a border around it).
        for size in ("640 480", "800 600", "700 500"):
            session.xdotool("windowsize", "--sync", run_.window, *size.split())
            time.sleep(0.2)
        moved_to = session.geometry(run_.window)[:2]
        check(moved_to == (x, y),
              f"resized three times, the window moved from {(x, y)} to {moved_to}")
        # The launcher's icon: the 4:3 picture on a transparent square of 64.
        width, height, pixels = window_icon(session, run_.window)
        check((width, height) == (64, 64), f"the icon is {width} x {height}")
        alpha = [pixel >> 24 for pixel in pixels]
        bands, picture = alpha[:8 * 64] + alpha[56 * 64:], alpha[8 * 64:56 * 64]
        check(not any(bands) and min(picture) == 255,
              "the icon is not a 4:3 picture on a transparent square")
        session.press(run_.window, "space")
        run_.expect_end("Space")
        return "1280 x 960 for 16, at least 320 x 240, the 64 x 64 icon"
    finally:
        run_.kill()


def test_full_screen(session, velmora, render):
    run_ = Velmora(session, velmora)
    try:
        geometry = session.geometry(run_.window)
        check(geometry == (0, 0, SCREEN_WIDTH, SCREEN_HEIGHT), f"full screen is {geometry}")
        share = expect_paused_and_calm(session, run_, (0, 32, 1280, 960))
        shot = session.screenshot()
        bars = shot[:32 * SCREEN_WIDTH * 3] + shot[992 * SCREEN_WIDTH * 3:]
        check(not any(bars), "the bars above and below the 4:3 frame are not black")
        session.press(run_.window, "alt+Return")
        time.sleep(0.5)
        _, _, width, height = session.geometry(run_.window)
        check((width, height) == (960, 720), f"Alt+Enter gave a window of {width} x {height}")
        expect_size_limits(session, run_.window, "the window that Alt+Enter gave")
        run_.process.send_signal(signal.SIGTERM)
        took = run_.expect_end("SIGTERM")
        return f"a 1280 x 960 frame, paused {share:.1%}, Alt+Enter, SIGTERM ended it in {took:.2f} s"
    finally:
        run_.kill()


def test_full_screen_without_a_window_manager(session, velmora, render):
    seen = []
    # A bare X server, and one whose manager was killed: that leaves its _NET_SUPPORTED on the
    # root window, and the window that _NET_SUPPORTING_WM_CHECK names there gone.
    for server, killed in (("a bare X server", False), ("its manager killed", True)):
        with XSession(manager=killed) as bare:
            if killed:
                bare.manager.kill()
                bare.manager.wait()
            with tempfile.TemporaryDirectory(prefix="velmora-x-") as directory:
                try:
                    seen.append(f"{server}: " + full_screen_without_a_window_manager(
                        bare, velmora, render, directory))
                except CheckFailed as failure:
                    raise CheckFailed(f"{server}: {failure}") from None
    return "; ".join(seen)


def full_screen_without_a_window_manager(bare, velmora, render, directory):
    settings, expected, _ = rendered(render, directory, b"PAUSED=YES\r\n")
    run_ = Velmora(bare, velmora, [settings])
    try:
        geometry = bare.geometry(run_.window)
        check(geometry == (0, 0, SCREEN_WIDTH, SCREEN_HEIGHT), f"full screen is {geometry}")
        shot = bare.screenshot()
        bars = shot[:32 * SCREEN_WIDTH * 3] + shot[992 * SCREEN_WIDTH * 3:]
        check(not any(bars), "the bars above and below the 4:3 frame are not black")
        rows = differing_rows(frame_picture(shot, (0, 32, 1280, 960)), expected)
        check(not rows, f"full screen differs from velmora-render's picture in rows {rows[:8]}")
        # Whatever size the window is given, the frame is laid out for that size.
        bare.xdotool("windowsize", "--sync", run_.window, "800", "480")
        time.sleep(0.5)
        rows = differing_rows(frame_picture(bare.screenshot(), (80, 0, 640, 480)), expected)
        check(not rows, f"at 800 x 480 the frame differs in rows {rows[:8]}")
        # Alt+Enter back and forth; a window given a size of its own goes back to that size, as
        # SDL does it behind a window manager.
        whole = (0, 0, SCREEN_WIDTH, SCREEN_HEIGHT)
        for step in ((160, 152, 960, 720), whole, (160, 152, 960, 720), "640 480", whole,
                     (320, 272, 640, 480)):
            if isinstance(step, str):
                bare.xdotool("windowsize", "--sync", run_.window, *step.split())
                continue
            bare.press(run_.window, "alt+Return")
            time.sleep(0.5)
            geometry = bare.geometry(run_.window)
            check(geometry == step, f"Alt+Enter gave {geometry}, not {step}")
        bare.press(run_.window, "space")
        run_.expect_end("Space")
        return "the whole screen, a 4:3 frame equal to velmora-render's at every pixel's centre"
    finally:
        run_.kill()


def test_renderer(session, velmora, render):
    ended = []
    # An OpenGL renderer makes SDL make the window anew; where there is no OpenGL, SDL falls back
    # on its software renderer.
    for driver in ("software", "opengl"):
        run_ = Velmora(session, velmora, VELMORA_WINDOWED="1", VELMORA_SCALE="2",
                       SDL_RENDER_DRIVER=driver)
        try:
            x, y, width, height = session.geometry(run_.window)
            check((width, height) == (640, 480), f"{driver}: the window is {width} x {height}")
            expect_size_limits(session, run_.window, driver)
            expect_paused_and_calm(session, run_, (x, y, 640, 480))
            run_.process.send_signal(signal.SIGINT)
            ended.append(f"{driver} in {run_.expect_end('SIGINT'):.2f} s")
        finally:
            run_.kill()
    return f"SDL's renderers show the same picture; SIGINT ended them: {', '.join(ended)}"


def test_other_ways_to_end(session, velmora, render):
    results = []
    for how in ("the window manager's close", "SIGHUP"):
        run_ = Velmora(session, velmora, VELMORA_WINDOWED="1", VELMORA_SCALE="1")
        try:
            if how == "SIGHUP":
                run_.process.send_signal(signal.SIGHUP)
            else:
                session.press(run_.window, "ctrl+alt+Escape")  # evilwm: close the window
            results.append(f"{how} in {run_.expect_end(how):.2f} s")
        finally:
            run_.kill()
    return ", ".join(results)


def rendered(render, directory, settings_text, frames=1):
    settings = os.path.join(directory, "settings.txt")
    with open(settings, "wb") as file:
        file.write(settings_text)
    raw = os.path.join(directory, "render.raw")
    result = run([render, "--frames", str(frames), "--raw", raw, settings])
    return settings, raw_picture(raw), result.stdout


def test_paused_start(session, velmora, render):
    with tempfile.TemporaryDirectory(prefix="velmora-x-") as directory:
        return paused_start(session, velmora, render, directory)


def paused_start(session, velmora, render, directory):
    settings, expected, _ = rendered(render, directory, b"PAUSED=YES\r\n")
    run_ = Velmora(session, velmora, [settings], VELMORA_WINDOWED="1", VELMORA_SCALE="3")
    try:
        x, y, _, _ = session.geometry(run_.window)
        rows = differing_rows(frame_picture(session.screenshot(), (x, y, 960, 720)), expected)
        check(not rows, f"the screen differs from velmora-render --frames 1 in rows {rows[:8]}")
        session.press(run_.window, "space")
        run_.expect_end("Space")
        return "the screen scaled down is velmora-render's picture"
    finally:
        run_.kill()


def test_failure_report(session, velmora, render):
    with tempfile.TemporaryDirectory(prefix="velmora-x-") as directory:
        return failure_report(session, velmora, render, directory)


def failure_report(session, velmora, render, directory):
    # A radius beyond 32767 overflows in the first frame's circle, with the mode active.
    settings, expected, report = rendered(render, directory,
                                          b"RADIUS=40000\r\nMAXRAD=100000\r\n")
    check(b"Overflow" in report, f"velmora-render reported {report!r}")
    run_ = Velmora(session, velmora, [settings], interactive=True,
                   VELMORA_WINDOWED="1", VELMORA_SCALE="3")
    try:
        x, y, _, _ = session.geometry(run_.window)
        picture = frame_picture(session.screenshot(), (x, y, 960, 720))
        # The same as velmora-render's screen, but for "Hit any key..." in the fifth text row.
        rows = differing_rows(picture, expected)
        check(rows and set(rows) <= set(range(32, 40)),
              f"the screen differs from the report's picture in rows {rows[:8]}")
        session.press(run_.window, "Return")
        run_.expect_end("a key after the report")
        check(run_.output.startswith(report), f"printed {run_.output!r}")
        check(b"Hit any key to return to system" in run_.output, f"printed {run_.output!r}")
        return "on standard output and on the screen; a key ended it"
    finally:
        run_.kill()


TESTS = [test_no_display, test_command_line, test_window, test_window_icon_and_sizes,
         test_full_screen, test_full_screen_without_a_window_manager, test_renderer,
         test_other_ways_to_end, test_paused_start, test_failure_report]


def run_x_checks(tests, usage):
    """The main of a script whose checks take an X session, velmora and velmora-render, named on
    its command line."""
    if len(sys.argv) != 3:
        sys.exit(usage)
    velmora, render = (os.path.abspath(path) for path in sys.argv[1:])
    with XSession() as session:
        run_checks(tests, session, velmora, render)


def main():
    run_x_checks(TESTS, __doc__)


if __name__ == "__main__":
    main()
