#!/usr/bin/env python3
"""VELMORA's Windows build (scripts/build-windows.sh) under Wine, held against the Linux build.

Runs the unpacked zip's programs under Debian's Wine in a prefix of its own, inside a temporary
folder that is HOME too, on Xvfb with a small window manager (evilwm), as real_screen_tests.py
does for the Linux window. Prints a line per check and closes with "N passed, N failed".

    windows_tests.py ZIP-FOLDER LINUX-VELMORA-RENDER LINUX-VELMORA-SETTINGS
"""

import os
import pty
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "x_server"))
from checks import check, end, run, run_checks, run_script  # noqa: E402
from real_screen_tests import (SCREEN_HEIGHT, SCREEN_WIDTH, XSession,  # noqa: E402
                               differing_rows, frame_picture, raw_picture)

WINE = "/usr/lib/wine/wine64"
HERE = os.path.dirname(os.path.abspath(__file__))
# Settings that steer the arithmetic down different paths: the defaults, each example file, and
# values that round at halves, go negative, or scale far.
SETTINGS = {
    "fractions.txt": "DX=2.5\r\nDY=-1.5\r\nR=33.5\r\nDR=0.5\r\n",
    "large.txt": "R=150\r\nDR=-3.25\r\nX=319.5\r\nY=0.5\r\n",
    "colours.txt": "ROTATECOLORS=YES\r\nDC=0.37\r\nDP=3\r\n",
}
FRAMES = (1, 70, 500, 1999)


class Wine:
    """A Wine prefix in `folder`, which is HOME and TMPDIR too, whose server stays up between the
    checks' runs and is ended, with every Wine process of the prefix, at the end."""

    def __init__(self, folder, env):
        # TMPDIR: where the server keeps its socket.
        self.env = dict(env, HOME=folder, TMPDIR=folder, WINEPREFIX=os.path.join(folder, "prefix"),
                        WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=",
                        LC_ALL="C.UTF-8")
        self.server = None

    def __enter__(self):
        os.makedirs(self.env["WINEPREFIX"])  # where the server starts
        self.server = subprocess.Popen(["wineserver", "--foreground", "--persistent"],
                                       env=self.env, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
        # Its services stay with the server: they are given no pipe of ours to hold open.
        subprocess.run([WINE, "wineboot", "--init"], timeout=120, env=self.env, check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return self

    def __exit__(self, *exc):
        run(["wineserver", "--kill"], env=self.env)
        end(self.server)

    def command(self, program, *arguments):
        return [WINE, program, *arguments]

    def run(self, program, *arguments, timeout=30, cwd=None):
        """A program that opens no window: without the X display, which Wine would take seconds
        to set up for each."""
        env = {name: value for name, value in self.env.items() if name != "DISPLAY"}
        return run(self.command(program, *arguments), timeout=timeout, env=env, cwd=cwd)

    def start(self, program, *arguments, cwd=None, **variables):
        return subprocess.Popen(self.command(program, *arguments), cwd=cwd,
                                env=dict(self.env, **variables), stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)


class Setup:
    def __init__(self, zip_folder, render, settings, wine, session, folder):
        self.zip, self.render, self.settings = zip_folder, render, settings
        self.wine, self.session, self.folder = wine, session, folder

    def exe(self, name):
        return os.path.join(self.zip, name)


def settings_files(setup):
    """The table's settings files, written in the test's folder: name -> path ("" for none)."""
    files = {"(defaults)": ""}
    for name, text in SETTINGS.items():
        path = os.path.join(setup.folder, name)
        with open(path, "w", newline="") as out:
            out.write(text)
        files[name] = path
    examples = os.path.join(setup.zip, "examples")
    for name in sorted(os.listdir(examples)):
        files["examples/" + name] = os.path.join(examples, name)
    return files


def linux_raw(setup, frames, tail, path):
    done = run([setup.render, "--frames", str(frames), "--raw", path, "--", *tail])
    check(done.returncode == 0, f"Linux velmora-render {tail}: exit code {done.returncode}")
    with open(path, "rb") as raw:
        return raw.read()


def windows_raw(setup, frames, tail, path):
    done = setup.wine.run(setup.exe("velmora-render.exe"), "--frames", str(frames), "--raw", path,
                          "--", *tail)
    check(done.returncode == 0, f"velmora-render.exe {tail}: exit code {done.returncode}")
    with open(path, "rb") as raw:
        return raw.read()


def test_raw_identical(setup):
    """velmora-render.exe's --raw bytes are the Linux build's, for every settings file of the
    table at several frame counts; the table goes to the test's output."""
    lines = []
    for name, path in settings_files(setup).items():
        tail = [path] if path else []
        same = []
        for frames in FRAMES:
            linux = linux_raw(setup, frames, tail, os.path.join(setup.folder, "linux.raw"))
            windows = windows_raw(setup, frames, tail, os.path.join(setup.folder, "windows.raw"))
            check(windows == linux, f"{name} after {frames} frames: the Windows raw differs")
            same.append(frames)
        lines.append(f"{name}: identical at frames {same}")
    print("\n".join(lines), flush=True)
    return f"{len(lines)} settings files x {len(FRAMES)} frame counts byte-identical"


def test_settings_reader(setup):
    """The settings file on Windows: found whatever the case of its name; CR LF lines read; a
    device (CON, NUL, AUX), a folder, a name of non-ASCII letters and one longer than 260 either
    read or "cannot be opened", each at once, never waited on; exit code 0."""
    folder = setup.folder
    with open(os.path.join(folder, "Fast.TXT"), "w", newline="") as out:
        out.write("DX=4\r\nDY=3\r\n")
    unicode_name = "réglages-ñ-日本.txt"
    with open(os.path.join(folder, unicode_name), "w", newline="") as out:
        out.write("DX=5\r\n")
    deep = os.path.join(folder, *(["a-rather-long-folder-name-for-the-path"] * 8))
    os.makedirs(deep)
    long_name = os.path.join(deep, "settings.txt")
    with open(long_name, "w", newline="") as out:
        out.write("DY=6\r\n")
    long_windows = "Z:" + long_name.replace("/", "\\")
    check(len(long_windows) > 260, f"the long path has only {len(long_windows)} characters")
    cases = [("fast.txt", "read", "sets DELTAX to 4"), ("FAST.txt", "read", "sets DELTAY to 3"),
             (unicode_name, "read", "sets DELTAX to 5"), (long_windows, "read", "sets DELTAY to 6"),
             ("CON", "cannot", ""), ("NUL", "cannot", ""), ("AUX", "cannot", ""),
             ("COM1", "cannot", ""), ("sub", "cannot", ""), ("missing.txt", "cannot", "")]
    os.mkdir(os.path.join(folder, "sub"))
    seen = []
    for name, expected, said in cases:
        started = time.monotonic()
        done = setup.wine.run(setup.exe("velmora-settings.exe"), name, cwd=folder, timeout=20)
        took = time.monotonic() - started
        text = done.stdout.decode("utf-8", "replace")
        if expected == "read":
            check(done.returncode == 0 and said in text, f"{name!r} was not read: {text[:200]!r}")
        else:
            # As on Linux: the explanation, and exit code 2 for a file that cannot be opened.
            check(done.returncode == 2 and "cannot be opened" in text, f"{name!r}: {text[:200]!r}")
        # The program itself starts on its defaults after such a file, and ends with exit code 0.
        rendered = setup.wine.run(setup.exe("velmora-render.exe"), "--frames", "3", "--", name,
                                  cwd=folder, timeout=20)
        check(rendered.returncode == 0, f"velmora-render.exe {name!r}: {rendered.returncode}")
        seen.append(f"{name[:12]}: {expected} ({took:.1f} s)")
    # Each example file, CR LF as they all are, explained as the Linux build explains it.
    examples = os.path.join(setup.zip, "examples")
    for name in sorted(os.listdir(examples)):
        linux = run([setup.settings, name], cwd=examples).stdout
        windows = setup.wine.run(setup.exe("velmora-settings.exe"), name, cwd=examples).stdout
        check(windows.replace(b"\r\n", b"\n") == linux, f"{name}: explained otherwise")
    return "; ".join(seen) + f"; {len(os.listdir(examples))} examples explained as on Linux"


def test_outputs_whole(setup):
    """An output replaced whole or not at all: a run ended before it finished leaves the old
    file as it was and nothing beside it; a finished run's file is the Linux build's."""
    folder = os.path.join(setup.folder, "outputs")
    os.mkdir(folder)
    target = os.path.join(folder, "out.raw")
    with open(target, "wb") as old:
        old.write(b"old")
    process = setup.wine.start(setup.exe("velmora-render.exe"), "--frames", "100000000", "--raw",
                               "out.raw", cwd=folder)
    try:
        time.sleep(4)
        check(process.poll() is None, "the long run ended early")
        check(len(os.listdir(folder)) == 2, f"while it runs the folder has {os.listdir(folder)}")
    finally:
        process.kill()
        process.wait()
    time.sleep(1)
    check(os.listdir(folder) == ["out.raw"], f"killed, it left {os.listdir(folder)}")
    with open(target, "rb") as kept:
        check(kept.read() == b"old", "the killed run changed the old file")
    windows = windows_raw(setup, 50, [], target)
    check(windows == linux_raw(setup, 50, [], os.path.join(setup.folder, "linux.raw")),
          "the finished file differs from Linux's")
    check(os.listdir(folder) == ["out.raw"], f"finished, the folder has {os.listdir(folder)}")
    return "killed mid-run: the old file kept, no temporary file left; finished: replaced whole"


def test_report_in_console(setup):
    """velmora.exe started in a console with a settings file that fails before the window: the
    failure report and "Hit any key" come in that console, it waits for the key, and the key ends
    it with exit code 0."""
    settings = os.path.join(setup.folder, "overflowing.txt")
    with open(settings, "wb") as out:
        out.write(b"DX=1E39\r\n")
    terminal, child = pty.openpty()
    env = {name: value for name, value in setup.wine.env.items() if name != "DISPLAY"}
    process = subprocess.Popen(setup.wine.command(setup.exe("velmora.exe"), "overflowing.txt"),
                               cwd=setup.folder, env=dict(env, TERM="xterm"), stdin=child,
                               stdout=child, stderr=child)
    os.close(child)
    try:
        shown = b""
        deadline = time.monotonic() + 20
        while b"Hitanykey" not in shown and time.monotonic() < deadline:
            if select.select([terminal], [], [], 0.5)[0]:
                # Wine's console draws each character between escape sequences of its own, and
                # blanks as moves of the cursor: the letters are compared.
                shown = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]| ", b"", shown + os.read(terminal, 4096))
        check(b"Overflowinline0ofmoduleVELMORA" in shown and b"Hitanykey" in shown,
              f"the console showed {shown!r}")
        time.sleep(1.0)
        check(process.poll() is None, "it did not wait for a key")
        os.write(terminal, b"x")
        expect_exit(process, "a key in the console")
        return "the report and Hit any key in the console; a key ended it with exit code 0"
    finally:
        end(process)
        os.close(terminal)


def await_window(session, name, timeout=30):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = session.xdotool("search", "--onlyvisible", "--name", name).stdout.split()
        if found:
            time.sleep(1.0)  # the first pictures
            return found[0].decode()
        time.sleep(0.1)
    check(False, f"no window named {name} appeared")


def expect_exit(process, how, timeout=5):
    try:
        code = process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        check(False, f"{how} did not end the program within {timeout} s")
    check(code == 0, f"{how}: exit code {code}")


def save_screenshot(session, name):
    """The whole screen as PNG in the folder that VELMORA_SCREENSHOTS names, to be looked at."""
    folder = os.environ.get("VELMORA_SCREENSHOTS")
    if folder:
        os.makedirs(folder, exist_ok=True)
        run(["import", "-window", "root", os.path.join(folder, name)], env=session.env)


def matching_frame(setup, picture, limit=4000):
    """The frame count after which Linux velmora-render's screen is `picture`; None if none is."""
    path = os.path.join(setup.folder, "search.raw")
    for frames in range(1, limit):
        linux_raw(setup, frames, [], path)
        if not differing_rows(raw_picture(path), picture):
            return frames
    return None


def test_window(setup):
    """velmora.exe in a window of 640 x 480: Tab pauses it, and the paused window shows at every
    pixel's centre the screen of velmora-render (Linux's, and velmora-render.exe's) after as many
    frames; Space ends it with exit code 0."""
    session = setup.session
    process = setup.wine.start(setup.exe("velmora.exe"), cwd=setup.folder, VELMORA_WINDOWED="1",
                               VELMORA_SCALE="2")
    try:
        window = await_window(session, "^VELMORA$")
        session.press(window, "Tab")
        time.sleep(0.5)
        shot = session.screenshot()
        time.sleep(0.5)
        check(session.screenshot() == shot, "the paused window changed")
        save_screenshot(session, "window.png")
        shell = session.xdotool("getwindowgeometry", "--shell", window).stdout.decode()
        values = dict(line.split("=", 1) for line in shell.split())
        frame = tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        check(frame[2:] == (640, 480), f"the window is {frame[2]} x {frame[3]}")
        picture = frame_picture(shot, frame)
        frames = matching_frame(setup, picture)
        check(frames is not None, "the paused window shows no frame of velmora-render's")
        path = os.path.join(setup.folder, "window.raw")
        windows_raw(setup, frames, [], path)
        check(not differing_rows(raw_picture(path), picture),
              "velmora-render.exe's screen differs from the window's")
        session.press(window, "space")
        expect_exit(process, "Space")
        return f"paused after frame {frames}: equal to both velmora-renders; Space ended it"
    finally:
        end(process)


def test_screensaver_full_screen(setup):
    """velmora.scr /s covers the screen and ends with exit code 0 on a key, and on a move of the
    mouse by more than a few pixels (a move of two does not end it)."""
    session = setup.session
    seen = []
    for how in ("key", "mouse"):
        session.xdotool("mousemove", "600", "500")
        process = setup.wine.start(setup.exe("velmora.scr"), "/s", cwd=setup.folder)
        try:
            window = await_window(session, "^VELMORA$")
            geometry = session.geometry(window)
            check(geometry[2:] == (SCREEN_WIDTH, SCREEN_HEIGHT), f"/s: the window is {geometry}")
            if how == "key":
                save_screenshot(session, "screensaver-full-screen.png")
                session.press(window, "a")
            else:
                session.xdotool("mousemove", "602", "500")
                time.sleep(1.0)
                check(process.poll() is None, "a mouse move of two pixels ended it")
                session.xdotool("mousemove", "700", "560")
            expect_exit(process, f"/s, a {how}")
            seen.append(how)
        finally:
            end(process)
    return f"full screen {SCREEN_WIDTH} x {SCREEN_HEIGHT}, ended by: {', '.join(seen)}"


def test_screensaver_preview(setup):
    """velmora.scr /p HWND puts a window of its own inside another program's window, of that
    window's size, and ends with exit code 0 once that window is destroyed. (Under Wine 8, what a
    process draws in a window inside another process's is not shown on the X screen: Wine gives
    that window's device context no X drawable, and SDL's Direct3D and OpenGL renderers show
    nothing there either. So the picture itself is not looked at here: the screenshot shows the
    host's white.)"""
    session = setup.session
    host_exe = os.path.join(setup.folder, "preview_host.exe")
    built = run(["x86_64-w64-mingw32-gcc", "-O2", "-o", host_exe,
                 os.path.join(HERE, "preview_host.c"), "-mwindows"], timeout=60)
    check(built.returncode == 0, f"the preview host did not build: {built.stderr[-300:]!r}")
    host = setup.wine.start(host_exe, "6000", cwd=setup.folder)
    process = None
    try:
        handle = host.stdout.readline().decode().strip()
        check(handle.isdigit(), f"the preview host printed {handle!r}")
        await_window(session, "^preview host$")
        process = setup.wine.start(setup.exe("velmora.scr"), "/p", handle, cwd=setup.folder)
        time.sleep(3)
        check(process.poll() is None, f"/p {handle} ended at once")
        save_screenshot(session, "screensaver-preview.png")
        expect_exit(host, "the host's end", timeout=15)
        children = host.stdout.read().decode().strip()
        check(children == "child VelmoraHostedPicture 152 x 112 shown",
              f"inside the preview: {children!r}")
        expect_exit(process, "the preview window's end")
        return f"/p {handle}: {children}; ended with exit code 0 when the window went"
    finally:
        for started in (process, host):
            if started is not None:
                end(started)


def test_screensaver_settings(setup):
    """velmora.scr /c, and with no argument, shows where its settings file is; exit code 0 once
    the message is closed."""
    session = setup.session
    seen = []
    for arguments in (["/c"], []):
        process = setup.wine.start(setup.exe("velmora.scr"), *arguments, cwd=setup.folder)
        try:
            window = await_window(session, "^VELMORA$")
            if arguments:
                save_screenshot(session, "screensaver-settings.png")
            session.press(window, "Return")
            expect_exit(process, f"{arguments}: Enter")
            seen.append(" ".join(arguments) or "(none)")
        finally:
            end(process)
    return "the message shown and closed for " + ", ".join(seen)


TESTS = [test_raw_identical, test_settings_reader, test_outputs_whole, test_window,
         test_screensaver_full_screen, test_screensaver_preview, test_screensaver_settings,
         test_report_in_console]


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    zip_folder, render, settings = (os.path.abspath(path) for path in sys.argv[1:])
    folder = tempfile.mkdtemp(prefix="velmora-windows-")
    work = os.path.join(folder, "work")
    os.mkdir(work)
    try:
        with XSession() as session, Wine(folder, session.env) as wine:
            run_checks(TESTS, Setup(zip_folder, render, settings, wine, session, work))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    run_script(main)
