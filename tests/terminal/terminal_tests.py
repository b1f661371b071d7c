#!/usr/bin/env python3
"""VELMORA in a terminal, checked in a real one: tmux, in a detached session of a known size.
The cells tmux holds (capture-pane -e) are compared with velmora-render's picture reduced to cells
the way the terminal screen reduces it (terminal_cells); keys are typed with send-keys. Prints a
line per check and closes with "N passed, N failed"; the exit code is 1 when a check failed.

    terminal_tests.py VELMORA VELMORA-RENDER TERMINAL-CELLS
"""

import fcntl
import os
import pty
import re
import select
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from checks import CheckFailed, check, run, run_checks  # noqa: E402

NO_VGA = b"You need 256 color VGA for this program.\r\n"
HIT_ANY_KEY = "Hit any key to return to system"
SHELL_LINE = "the shell's screen before velmora"
# Starts paused after one frame, so that the picture stands still for the comparison.
PAUSED = b"PZ=YES\r\n"
# A radius beyond 32767 overflows in the first frame's circle, with the picture showing.
OVERFLOW = b"RADIUS=40000\r\nMAXRAD=100000\r\n"
SGR = re.compile(r"\x1b\[([0-9;:]*)m")
# What the terminal screen asks a terminal that it is not told the mode of.
QUESTIONS = (b"\x1b_G", b"\x1b[c")


class Tmux:
    """A tmux server of our own with one detached session running a shell command."""

    def __init__(self, directory, columns, rows):
        self.socket = os.path.join(directory, "tmux.socket")
        self.directory = directory
        self.columns, self.rows = columns, rows

    def __call__(self, *arguments, timeout=10):
        result = run(["tmux", "-S", self.socket, "-f", "/dev/null", *arguments], timeout=timeout)
        check(result.returncode == 0, f"tmux {' '.join(arguments)}: {result.stderr!r}")
        return result.stdout.decode()

    def start(self, command, **env):
        """Runs `command` in the session's shell between two stty snapshots; the exit code is
        kept in the directory. The second snapshot appears whole (renamed into place), and only
        after the exit code, so that its presence says both can be read."""
        d = self.directory
        settings = " ".join(f"{name}={value}" for name, value in env.items())
        script = (f"printf '%s\\n' \"{SHELL_LINE}\"; stty -g > {d}/stty-before; "
                  f"env -u COLORTERM -u DISPLAY -u WAYLAND_DISPLAY -u VELMORA_FPS {settings} "
                  f"{command}; echo $? > {d}/code; stty -g > {d}/stty-after.part; "
                  f"mv {d}/stty-after.part {d}/stty-after; exec sleep 600")
        for name in ("code", "stty-after"):
            if os.path.exists(os.path.join(d, name)):
                os.remove(os.path.join(d, name))
        self("new-session", "-d", "-s", "velmora-test", "-x", str(self.columns), "-y",
             str(self.rows), "sh", "-c", script)
        self("set-option", "-t", "velmora-test", "window-size", "manual")

    def stop(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], capture_output=True,
                       check=False)

    def cells(self):
        """Each row's cells as (symbol, foreground, background)."""
        return parse_cells(self("capture-pane", "-t", "velmora-test", "-e", "-p", "-N"))

    def text(self):
        return self("capture-pane", "-t", "velmora-test", "-p")

    def flag(self, name):
        return self("display-message", "-t", "velmora-test", "-p", f"#{{{name}}}").strip()

    def keys(self, *keys):
        self("send-keys", "-t", "velmora-test", *keys)

    def program_pid(self):
        """velmora's process: the child of the pane's shell."""
        shell = int(self.flag("pane_pid"))
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            with open(f"/proc/{shell}/task/{shell}/children") as children:
                pids = children.read().split()
            if pids:
                return int(pids[0])
            time.sleep(0.02)
        raise CheckFailed("velmora did not start")

    def exit_code(self, timeout=5):
        path = os.path.join(self.directory, "code")
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if os.path.exists(os.path.join(self.directory, "stty-after")):
                with open(path) as f:
                    return int(f.read())
            time.sleep(0.02)
        raise CheckFailed(f"velmora did not end within {timeout} s")

    def expect_terminal_back(self, how):
        code = self.exit_code()
        check(code == 0, f"{how}: exit code {code}")
        with open(os.path.join(self.directory, "stty-before")) as before, \
                open(os.path.join(self.directory, "stty-after")) as after:
            modes_before, modes_after = before.read().strip(), after.read().strip()
            check(modes_before == modes_after,
                  f"{how}: the terminal's modes were not restored: {modes_before} before, "
                  f"{modes_after} after")
        check(self.flag("alternate_on") == "0", f"{how}: the alternate screen is still on")
        check(self.flag("cursor_flag") == "1", f"{how}: the cursor is still hidden")
        check(SHELL_LINE in self.text(), f"{how}: the shell's screen is not back")


def colour(parameters, at):
    """The colour an SGR 38/48 starts at parameters[at], and the index after it."""
    if parameters[at + 1] == "5":
        return parameters[at + 2], at + 3
    red, green, blue = (int(p) for p in parameters[at + 2:at + 5])
    return f"{red:02x}{green:02x}{blue:02x}", at + 5


def parse_cells(text):
    """The rows of cells of capture-pane -e, whose colours carry on from one row to the next."""
    rows, cells, foreground, background, at = [], [], "default", "default", 0
    while at < len(text):
        match = SGR.match(text, at)
        if not match:
            if text[at] == "\n":
                rows.append(cells)
                cells = []
            else:
                cells.append((f"{ord(text[at]):x}", foreground, background))
            at += 1
            continue
        at = match.end()
        parameters = match.group(1).replace(":", ";").split(";")
        i = 0
        while i < len(parameters):
            p = parameters[i]
            if p in ("", "0"):
                foreground, background, i = "default", "default", i + 1
            elif p == "38":
                foreground, i = colour(parameters, i)
            elif p == "48":
                background, i = colour(parameters, i)
            elif p == "39":
                foreground, i = "default", i + 1
            elif p == "49":
                background, i = "default", i + 1
            else:
                i += 1
    return rows


def expected_cells(cells_tool, raw, columns, rows, colours):
    result = run([cells_tool, raw, str(columns), str(rows), colours])
    check(result.returncode == 0, f"terminal_cells failed: {result.stderr!r}")
    return [[tuple(cell.split(":")) for cell in line.split(" ")]
            for line in result.stdout.decode().splitlines()]


def differing_cells(shown, expected):
    """Up to five (row, column, shown, expected) where the terminal differs."""
    found = []
    for row, cells in enumerate(expected):
        line = shown[row] if row < len(shown) else []
        for column, cell in enumerate(cells):
            got = line[column] if column < len(line) else None
            if got != cell:
                found.append((row, column, got, cell))
    return found[:5], len(found)


def await_cells(tmux, expected, timeout=10):
    deadline = time.monotonic() + timeout
    while True:
        differences, count = differing_cells(tmux.cells(), expected)
        if not count:
            return
        if time.monotonic() > deadline:
            raise CheckFailed(f"{count} cells differ from velmora-render's, as {differences}")
        time.sleep(0.1)


def await_text(tmux, text, timeout=10):
    deadline = time.monotonic() + timeout
    while text not in (shown := tmux.text()):
        check(time.monotonic() < deadline, f"the terminal does not show {text!r}: {shown!r}")
        time.sleep(0.05)
    return shown


class Run:
    """A directory with a settings file and velmora-render's picture of it, and a tmux server."""

    def __init__(self, tools, settings_text, columns=120, rows=40):
        self.tools = tools
        self.temporary = tempfile.TemporaryDirectory(prefix="velmora-terminal-")
        self.directory = self.temporary.name
        self.settings = os.path.join(self.directory, "settings.txt")
        with open(self.settings, "wb") as f:
            f.write(settings_text)
        self.raw = os.path.join(self.directory, "render.raw")
        self.report = run([tools["render"], "--frames", "1", "--raw", self.raw,
                           self.settings]).stdout
        self.tmux = Tmux(self.directory, columns, rows)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.tmux.stop()
        self.temporary.cleanup()

    def start(self, **env):
        self.tmux.start(f"{self.tools['velmora']} {self.settings}", VELMORA_TERMINAL=1, **env)

    def expected(self, colours, columns=None, rows=None):
        return expected_cells(self.tools["cells"], self.raw, columns or self.tmux.columns,
                              rows or self.tmux.rows, colours)


def test_picture_tab_and_space(tools):
    """The paused first frame cell for cell, with 24-bit and with 256 colours; Tab moves it on,
    Space gives the shell's screen back."""
    seen = []
    for colours, env in (("direct", {"COLORTERM": "truecolor"}), ("indexed", {})):
        with Run(tools, PAUSED) as r:
            r.start(**env)
            await_cells(r.tmux, r.expected(colours))
            r.tmux.keys("Tab")
            time.sleep(0.5)
            moved = differing_cells(r.tmux.cells(), r.expected(colours))[1]
            check(moved > 0, f"{colours}: Tab did not move the picture on")
            r.tmux.keys("Space")
            r.tmux.expect_terminal_back(f"Space ({colours})")
            seen.append(f"{colours} colours match, Tab changed {moved} cells")
    return "; ".join(seen)


def test_resize_letterboxes_again(tools):
    """A terminal that changes size gets the picture again, as large as fits, centred."""
    with Run(tools, PAUSED, 120, 40) as r:
        r.start(COLORTERM="truecolor")
        await_cells(r.tmux, r.expected("direct"))
        sizes = [(200, 40), (60, 40)]
        for columns, rows in sizes:
            r.tmux("resize-window", "-t", "velmora-test", "-x", str(columns), "-y", str(rows))
            await_cells(r.tmux, r.expected("direct", columns, rows))
        # Shrunk and grown back before the program looks: one SIGWINCH, the size as it was, and
        # the rows the terminal dropped meanwhile to be drawn again.
        pid = r.tmux.program_pid()
        os.kill(pid, signal.SIGSTOP)
        r.tmux("resize-window", "-t", "velmora-test", "-x", "60", "-y", "10")
        r.tmux("resize-window", "-t", "velmora-test", "-x", "60", "-y", "40")
        os.kill(pid, signal.SIGCONT)
        await_cells(r.tmux, r.expected("direct", 60, 40))
        r.tmux.keys("Space")
        r.tmux.expect_terminal_back("Space after resizing")
    return ("120 x 40, then 200 x 40, 60 x 40, and 60 x 10 and back unseen: the picture "
            "letter-boxed anew each time")


def test_failure_report_waits_for_a_key(tools):
    """A failure: the report on the shell's screen, the question, and the key from the terminal."""
    with Run(tools, OVERFLOW) as r:
        check(b"Overflow" in r.report, f"velmora-render reported {r.report!r}")
        r.start(COLORTERM="truecolor")
        shown = await_text(r.tmux, HIT_ANY_KEY)
        report = r.report.decode().strip()
        check(report in shown, f"the terminal shows {shown!r}, not the report {report!r}")
        check(r.tmux.flag("alternate_on") == "0", "the picture still shows at the question")
        time.sleep(0.5)
        check(not os.path.exists(os.path.join(r.directory, "code")), "velmora did not wait")
        r.tmux.keys("a")
        r.tmux.expect_terminal_back("a key at the report")
    return f"showed {report!r} and the question, and ended on a key"


def test_quit_signals_give_the_terminal_back(tools):
    seen = []
    for name in ("SIGINT", "SIGTERM", "SIGHUP"):
        with Run(tools, b"") as r:
            r.start(COLORTERM="truecolor")
            pid = r.tmux.program_pid()
            time.sleep(0.5)
            check(r.tmux.flag("alternate_on") == "1", f"{name}: no picture before the signal")
            os.kill(pid, getattr(signal, name))
            r.tmux.expect_terminal_back(name)
            seen.append(name)
    return ", ".join(seen) + ": exit code 0, modes, screen and cursor as before"


def test_a_closed_terminal_ends_it(tools):
    """The terminal goes away under it (tmux ends): velmora ends too, rather than drawing on."""
    with Run(tools, b"") as r:
        r.start(COLORTERM="truecolor")
        pid = r.tmux.program_pid()
        time.sleep(0.5)
        r.tmux.stop()
        deadline = time.monotonic() + 5
        while os.path.exists(f"/proc/{pid}") and not zombie(pid):
            check(time.monotonic() < deadline, "velmora still runs 5 s after its terminal closed")
            time.sleep(0.02)
        return f"ended {5 - (deadline - time.monotonic()):.2f} s after tmux did"


def zombie(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] == "Z"
    except FileNotFoundError:
        return True


class BareTerminal:
    """velmora on a pseudo-terminal of our own, 120 x 40, whose bytes we read (or leave unread)
    ourselves: nothing answers its questions, and nothing takes its output until we do."""

    def __init__(self, tools, **env):
        self.temporary = tempfile.TemporaryDirectory(prefix="velmora-terminal-")
        settings = os.path.join(self.temporary.name, "settings.txt")
        with open(settings, "wb"):
            pass
        self.terminal, child = pty.openpty()
        fcntl.ioctl(child, termios.TIOCSWINSZ, struct.pack("4H", 40, 120, 0, 0))
        self.modes = termios.tcgetattr(child)
        self.child = child
        environment = {k: v for k, v in os.environ.items()
                       if k not in ("DISPLAY", "WAYLAND_DISPLAY", "COLORTERM", "VELMORA_FPS")}
        self.process = subprocess.Popen(
            [tools["velmora"], settings], stdin=child, stdout=child, stderr=child,
            env=dict(environment, TERM="xterm-256color", **{"VELMORA_TERMINAL": "1", **env}),
            start_new_session=True)
        self.output = b""

    def read(self, seconds):
        """What the program wrote within `seconds`, or until it closed the terminal."""
        deadline = time.monotonic() + seconds
        while (left := deadline - time.monotonic()) > 0:
            if not select.select([self.terminal], [], [], left)[0]:
                break
            try:
                self.output += os.read(self.terminal, 65536)
            except OSError:
                break
        return self.output

    def ended(self, seconds=5, reading=False):
        """The exit code; `reading`: what the program writes meanwhile is read."""
        deadline = time.monotonic() + seconds
        while self.process.poll() is None:
            check(time.monotonic() < deadline, f"velmora did not end within {seconds} s")
            if reading:
                self.read(0.05)
            else:
                time.sleep(0.05)
        if reading:
            self.read(0.1)
        return self.process.returncode

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        os.close(self.terminal)
        os.close(self.child)
        self.temporary.cleanup()


def test_a_mode_set_in_the_environment_asks_nothing(tools):
    """VELMORA_TERMINAL_MODE is for terminals that answer wrongly: they are not asked at all."""
    with BareTerminal(tools, VELMORA_TERMINAL_MODE="symbols") as t:
        shown = t.read(1)
        check(b"\x1b[?1049h" in shown, f"no picture: {shown[:200]!r}")
        os.write(t.terminal, b" ")
        check(t.ended(reading=True) == 0, "Space: a non-zero exit code")
        asked = [question for question in QUESTIONS if question in t.output]
        check(not asked, f"the terminal was asked {asked!r}")
    return "the picture, no question, and the end on Space"


def test_a_stalled_terminal_gets_its_modes_back(tools):
    """A terminal that takes no more output (a stalled connection) when a quit signal comes: the
    last bytes may never reach it, but its input modes are given back all the same."""
    with BareTerminal(tools) as t:
        time.sleep(2)  # the terminal's buffer fills, since nobody reads it
        t.process.send_signal(signal.SIGTERM)
        code = t.ended()
        modes = termios.tcgetattr(t.child)
        check(modes == t.modes, f"the modes were not restored: {t.modes} before, {modes} after")
    return f"exit code {code}, the modes as before"


def test_without_a_terminal(tools):
    """Not a terminal, or no display at all: the usual line, and the hint only on a terminal."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    result = run([tools["velmora"]], env=dict(env, VELMORA_TERMINAL="1"), stdin=subprocess.DEVNULL)
    check(result.stdout == NO_VGA and result.returncode == 0,
          f"VELMORA_TERMINAL=1 on a pipe: {result.returncode}, {result.stdout!r}")
    result = run([tools["velmora"]], env=env, stdin=subprocess.DEVNULL)
    check(result.stdout == NO_VGA and b"VELMORA_TERMINAL" not in result.stderr,
          f"no display, error output a pipe: {result.stdout!r}, {result.stderr!r}")
    with Run(tools, b"") as r:
        out = os.path.join(r.directory, "out")
        r.tmux.start(f"{tools['velmora']} > {out}")
        r.tmux.exit_code()
        with open(out, "rb") as f:
            printed = f.read()
        check(printed == NO_VGA, f"no display: printed {printed!r}")
        shown = await_text(r.tmux, "VELMORA_TERMINAL=1")
    hint = [line for line in shown.splitlines() if "VELMORA_TERMINAL" in line]
    return f"the line alone on pipes; on a terminal the hint {hint[0]!r}"


def test_the_no_display_line_starts_where_it_fits(tools):
    """With no display, the line goes where the command line left the cursor, after a line break
    when it does not fit into the rest of that line: the terminal is asked where the cursor is."""
    line = NO_VGA.decode().strip()
    shown = []
    for zeros, rows in ((60, ["0" * 60, line]), (30, ["0" * 30 + line]), (0, [line])):
        with Run(tools, b"", columns=80, rows=12) as r:
            before = f"printf '%0{zeros}d' 0; " if zeros else ""
            r.tmux.start(before + tools["velmora"])
            r.tmux.expect_terminal_back(f"after {zeros} columns")
            text = await_text(r.tmux, "VELMORA_TERMINAL=1").splitlines()
            start = text.index(SHELL_LINE) + 1
            check(text[start:start + len(rows)] == rows,
                  f"after {zeros} columns the terminal shows {text[start:start + 3]!r}")
            shown.append(f"{zeros}: {len(rows)} row(s)")
    return "; ".join(shown)


def test_a_terminal_that_does_not_answer_where_the_cursor_is(tools):
    """The question where the cursor is waits for its answer only a moment: on a terminal that
    never answers, the no-display line comes all the same, at the column counted."""
    with BareTerminal(tools, VELMORA_TERMINAL="0") as t:
        code = t.ended(reading=True)
        check(code == 0, f"exit code {code}")
        asked, line = t.output.find(b"\x1b[6n"), t.output.find(NO_VGA.strip())
        check(0 <= asked < line, f"printed {t.output!r}")
    return "asked, and the line after the wait"


TESTS = [test_picture_tab_and_space, test_resize_letterboxes_again,
         test_failure_report_waits_for_a_key, test_quit_signals_give_the_terminal_back,
         test_a_closed_terminal_ends_it, test_a_mode_set_in_the_environment_asks_nothing,
         test_a_stalled_terminal_gets_its_modes_back, test_without_a_terminal,
         test_the_no_display_line_starts_where_it_fits,
         test_a_terminal_that_does_not_answer_where_the_cursor_is]


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    tools = dict(zip(("velmora", "render", "cells"), (os.path.abspath(a) for a in sys.argv[1:])))
    run_checks(TESTS, tools)


if __name__ == "__main__":
    main()
