#!/usr/bin/env python3
"""The terminal is given back on every way out: velmora on a pseudo-terminal whose size, pixel size
and reading speed each case sets, with keys and signals at set moments. At the end the terminal's
modes (tcgetattr) must be those from before, the output must hold the give-back sequence with no
sequence, image or kitty transfer open before it, and velmora must have ended soon after what
ended it, within the memory a case allows. Prints a line per case with its time to end and peak
memory, and closes with "N passed, N failed"; the exit code is 1 when a case failed.

    giveback_tests.py VELMORA [--sanitized]    # --sanitized: memory not held to the limits
"""

import fcntl
import os
import pty
import select
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import CheckFailed, check, run_checks, run_script  # noqa: E402
from terminal_tests import Tmux  # noqa: E402

GIVE_BACK = b"\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l"
TAKE_SCREEN = b"\x1b[?1049h"
NO_VGA = b"You need 256 color VGA for this program.\r\r\n"  # CR LF, and the terminal's CR
REPORT = b"X=3E9\r\n"  # "Overflow" with the picture showing, then the question
QUESTION_ANSWER = b"\x1b[?62;22c"  # a terminal's device attributes: no sixel
SPACE = b" "
STOP, GO_ON = "stop", "go on"  # SIGTSTP and a look at the terminal while stopped; SIGCONT
# How soon after the last step velmora must have ended: a second for the last bytes at most, and
# room for a loaded machine.
END_WITHIN = 2.5
SANITIZED = False  # AddressSanitizer's shadow memory and quarantine in velmora's peak memory


# A shell's job control, reduced: velmora in a process group of its own in the foreground of the
# pseudo-terminal, as a shell starts a command, so that SIGTSTP stops it; its process id, and at
# the end its peak memory in KB, on the descriptor named first; its exit code as this one's.
JOB_CONTROL = """
import fcntl, os, signal, sys, termios
tell = int(sys.argv[1])
fcntl.ioctl(0, termios.TIOCSCTTY, 0)
pid = os.fork()
if pid == 0:
    os.setpgid(0, 0)
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)
    os.tcsetpgrp(0, os.getpid())
    signal.signal(signal.SIGTTOU, signal.SIG_DFL)
    os.execv(sys.argv[2], sys.argv[2:])
os.write(tell, b"%d\\n" % pid)
while True:
    _, status, usage = os.wait4(pid, os.WUNTRACED)
    if not os.WIFSTOPPED(status):
        break
os.write(tell, b"%d\\n" % usage.ru_maxrss)
sys.exit(os.waitstatus_to_exitcode(status))
"""


class Case:
    """columns x rows cells of x_pixels x y_pixels in all; `reading`: bytes a second, None as fast
    as they come, 0 never; `steps`: (seconds after the start, keys, a signal, STOP or GO_ON);
    `answer`: what the terminal answers the question with, keys included."""

    def __init__(self, name, size, env, reading=None, steps=(), settings=b"", answer=None,
                 most_memory=150, output_check=None, modes_while_running=True):
        self.name, self.size, self.env, self.reading = name, size, env, reading
        self.steps, self.settings, self.answer = steps, settings, answer
        self.most_memory = most_memory
        self.output_check, self.modes_while_running = output_check, modes_while_running


def symbols(**env):
    return dict({"VELMORA_TERMINAL_MODE": "symbols", "COLORTERM": "truecolor"}, **env)


def pixels(mode):
    return {"VELMORA_TERMINAL_MODE": mode}


def no_direct_colours(output):
    check(b"38;2;" not in output and b"48;2;" not in output, "24-bit colours were written")


def only_eight_or_sixteen(output):
    no_direct_colours(output)
    check(b"38;5;" not in output and b"48;5;" not in output, "256-colour sequences were written")


def refused(output):
    check(output == NO_VGA, f"wrote {output[:200]!r}, not the one line")


CASES = [
    # A slow link: the rest of the picture is dropped, what was begun is ended.
    Case("slow reader, symbols", (160, 50, 0, 0), symbols(), 30_000, [(3, SPACE)]),
    Case("slow reader, sixel", (80, 24, 640, 384), pixels("sixel"), 30_000, [(3, SPACE)]),
    Case("slow reader, kitty", (80, 24, 640, 384), pixels("kitty"), 30_000, [(3, SPACE)]),
    Case("kitty read at full speed", (80, 24, 640, 384), pixels("kitty"), None, [(3, SPACE)]),
    # Quit signals during the first paint of a large terminal.
    *[Case(f"{name} in the first paint", (3000, 1000, 0, 0), symbols(), None,
           [(0.3, getattr(signal, name))]) for name in ("SIGTERM", "SIGINT", "SIGHUP")],
    # The report's write to a terminal that never reads: a signal or a key ends it.
    Case("report never read, SIGTERM", (80, 24, 0, 0), symbols(), 0, [(2.5, signal.SIGTERM)],
         settings=REPORT),
    Case("report never read, a key", (80, 24, 0, 0), symbols(), 0, [(2.5, b"a")],
         settings=REPORT),
    # Sizes no picture needs.
    Case("2 x 1 cells of 65535 x 65535 pixels, sixel", (2, 1, 65535, 65535), pixels("sixel"),
         None, [(2, SPACE)]),
    Case("2 x 1 cells of 65535 x 65535 pixels, kitty", (2, 1, 65535, 65535), pixels("kitty"),
         None, [(1, SPACE)]),
    Case("80 x 24 cells of 65535 x 65535 pixels, sixel", (80, 24, 65535, 65535),
         pixels("sixel"), None, [(2, SPACE)]),
    Case("80 x 24 cells of 65535 x 65535 pixels, kitty", (80, 24, 65535, 65535),
         pixels("kitty"), None, [(1, SPACE)]),
    Case("10000 x 10000 cells, symbols", (10000, 10000, 0, 0), symbols(), None, [(2, SPACE)]),
    # Stopped and continued.
    Case("SIGTSTP, then SIGCONT", (80, 24, 0, 0), symbols(), None,
         [(1, STOP), (2, GO_ON), (3.5, SPACE)]),
    # Keys while the terminal is asked what it takes.
    Case("Space before a silent terminal's answer time", (80, 24, 0, 0),
         {"COLORTERM": "truecolor"}, None, [(0.05, SPACE)], modes_while_running=False),
    Case("Space in the same read as the answer", (80, 24, 0, 0), {"COLORTERM": "truecolor"},
         None, answer=QUESTION_ANSWER + SPACE),
    # The colours the terminal has.
    Case("xterm-256color without COLORTERM: 256 colours", (80, 24, 0, 0),
         {"VELMORA_TERMINAL_MODE": "symbols"}, None, [(1, SPACE)],
         output_check=no_direct_colours),
    Case("xterm: 8 colours", (80, 24, 0, 0), {"VELMORA_TERMINAL_MODE": "symbols", "TERM": "xterm"},
         None, [(1, SPACE)], output_check=only_eight_or_sixteen),
    Case("linux: 8 colours", (80, 24, 0, 0), {"VELMORA_TERMINAL_MODE": "symbols", "TERM": "linux"},
         None, [(1, SPACE)], output_check=only_eight_or_sixteen),
    *[Case(f"{term}: cannot draw", (80, 24, 0, 0), {"TERM": term}, None,
           output_check=refused, modes_while_running=False) for term in ("dumb", "vt100")],
]


class Parser:
    """Enough of a terminal's parser to say whether a sequence, an image or a kitty transfer is
    open: the state after each byte."""

    def __init__(self):
        self.state, self.character_left, self.string, self.transfer_open = "text", 0, b"", False

    def feed(self, data):
        for byte in data:
            self.take(byte)

    def take(self, byte):
        if self.state == "text":
            if byte == 0x1B:
                self.state = "escape"
            elif byte >= 0xC0:
                self.character_left = 3 if byte >= 0xF0 else 2 if byte >= 0xE0 else 1
            elif 0x80 <= byte < 0xC0:
                self.character_left = max(self.character_left - 1, 0)
            else:
                self.character_left = 0
        elif self.state == "escape":
            if byte == ord("["):
                self.state = "control"
            elif byte in b"P_]^X":
                self.state, self.string = "string", bytes([byte])
            elif not 0x20 <= byte <= 0x2F:
                self.state = "text"
        elif self.state == "control":
            if 0x40 <= byte <= 0x7E:
                self.state = "text"
        elif self.state == "string":
            if byte == 0x1B:
                self.state = "string escape"
            elif byte == 0x07 and self.string[:1] == b"]":
                self.state = "text"
            elif len(self.string) < 64:
                self.string += bytes([byte])
        elif byte == ord("\\"):
            self.state = "text"
            if self.string.startswith(b"_G"):
                keys = self.string[2:].split(b";")[0].split(b",")
                self.transfer_open = b"m=1" in keys
        else:
            self.state = "escape"
            self.take(byte)

    def what_is_open(self):
        if self.state != "text" or self.character_left:
            return f"a {self.state} (string {self.string[:20]!r})"
        return "a kitty transfer" if self.transfer_open else None


class Terminal:
    """velmora on a pseudo-terminal of our own, its output read in a thread at the case's speed."""

    def __init__(self, velmora, case, directory):
        self.case = case
        settings = os.path.join(directory, "settings.txt")
        with open(settings, "wb") as f:
            f.write(case.settings)
        self.master, self.slave = pty.openpty()
        columns, rows, x_pixels, y_pixels = case.size
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ,
                    struct.pack("4H", rows, columns, x_pixels, y_pixels))
        self.modes = termios.tcgetattr(self.slave)
        environment = {k: v for k, v in os.environ.items()
                       if k not in ("DISPLAY", "WAYLAND_DISPLAY", "COLORTERM", "VELMORA_FPS",
                                    "TMUX", "STY", "VELMORA_TERMINAL_MODE")}
        environment.update(TERM="xterm-256color", VELMORA_TERMINAL="1", HOME=directory,
                           LC_ALL="C.UTF-8")
        environment.update(case.env)
        self.output = bytearray()
        self.lock = threading.Lock()
        self.speed = case.reading
        self.reading = True
        told, self.telling = os.pipe()
        os.set_inheritable(self.telling, True)
        self.shell = subprocess.Popen(
            [sys.executable, "-c", JOB_CONTROL, str(self.telling), velmora, settings],
            stdin=self.slave, stdout=self.slave, stderr=self.slave, env=environment,
            start_new_session=True, pass_fds=(self.telling,))
        os.close(self.telling)
        self.told = os.fdopen(told, "rb")
        self.pid = int(self.told.readline())
        self.started = time.monotonic()
        self.code = self.memory = None
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()

    def read(self):
        answered = self.case.answer is None
        while self.reading:
            speed = self.speed
            if speed == 0:
                time.sleep(0.02)
                continue
            if not select.select([self.master], [], [], 0.02)[0]:
                continue
            try:
                data = os.read(self.master, 1024 if speed else 65536)
            except OSError:
                return
            with self.lock:
                self.output += data
                if not answered and b"\x1b[c" in self.output:
                    answered = True
                    os.write(self.master, self.case.answer)
            if speed:
                time.sleep(len(data) / speed)

    def type(self, keys):
        os.write(self.master, keys)

    def signal(self, number):
        os.kill(self.pid, number)

    def state(self):
        with open(f"/proc/{self.pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0]

    def wait_for_state(self, wanted, seconds):
        deadline = time.monotonic() + seconds
        while self.state() != wanted:
            check(time.monotonic() < deadline, f"velmora is not in state {wanted} after {seconds} s")
            time.sleep(0.01)

    def ended(self):
        if self.shell.poll() is None:
            return False
        self.code = self.shell.returncode
        self.memory = int(self.told.readline() or 0) / 1024
        return True

    def await_end(self, seconds):
        start = time.monotonic()
        while not self.ended():
            check(time.monotonic() < start + seconds,
                  f"velmora did not end within {seconds} s")
            time.sleep(0.005)
        return time.monotonic() - start

    def drained(self):
        """Everything written so far, read at full speed, once velmora has ended or stopped."""
        self.speed = None
        last = -1
        while True:
            time.sleep(0.2)
            with self.lock:
                if len(self.output) == last:
                    return bytes(self.output)
                last = len(self.output)

    def close(self):
        if self.code is None:
            for pid in (self.pid, self.shell.pid):
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            self.shell.wait()
        self.told.close()
        self.reading = False
        self.reader.join()
        os.close(self.master)
        os.close(self.slave)


def check_given_back(terminal, output, what):
    modes = termios.tcgetattr(terminal.slave)
    check(modes == terminal.modes, f"{what}: the modes are not as before: {modes}")
    at = output.rfind(GIVE_BACK)
    check(at >= 0, f"{what}: no give-back in the output, which ends {output[-60:]!r}")
    parser = Parser()
    parser.feed(output[:at])
    open_part = parser.what_is_open()
    check(open_part is None, f"{what}: the give-back comes inside {open_part}, after "
                             f"{output[max(at - 60, 0):at]!r}")


def run_case(velmora, case):
    with tempfile.TemporaryDirectory(prefix="velmora-giveback-") as directory:
        terminal = Terminal(velmora, case, directory)
        try:
            return run_steps(terminal, case)
        finally:
            terminal.close()


def run_steps(terminal, case):
    seen = []
    for at, step in case.steps:
        time.sleep(max(terminal.started + at - time.monotonic(), 0))
        check(not terminal.ended(), f"velmora ended before {step!r} at {at} s")
        if case.modes_while_running and step != GO_ON:
            check(termios.tcgetattr(terminal.slave) != terminal.modes,
                  f"the terminal is not raw at {at} s")
        if isinstance(step, bytes):
            terminal.type(step)
        elif step == STOP:
            terminal.signal(signal.SIGTSTP)
            terminal.wait_for_state("T", 2)
            check_given_back(terminal, terminal.drained(), "stopped")
            seen.append("given back while stopped")
        elif step == GO_ON:
            with terminal.lock:
                before = len(terminal.output)
            terminal.signal(signal.SIGCONT)
            deadline = time.monotonic() + 1
            while True:
                with terminal.lock:
                    after = bytes(terminal.output[before:])
                if TAKE_SCREEN in after and len(after) > 1000:
                    break
                check(time.monotonic() < deadline, f"SIGCONT: no picture anew, {len(after)} bytes")
                time.sleep(0.02)
            check(termios.tcgetattr(terminal.slave) != terminal.modes, "SIGCONT: not raw again")
            seen.append(f"painted anew on SIGCONT ({len(after)} bytes)")
        else:
            terminal.signal(step)
    took = terminal.await_end(END_WITHIN)
    output = terminal.drained()
    check(terminal.code == 0, f"exit code {terminal.code}")
    if case.output_check:
        case.output_check(output)
    if case.output_check is refused:
        check(termios.tcgetattr(terminal.slave) == terminal.modes, "the modes changed")
    elif case.reading != 0:
        check_given_back(terminal, output, "at the end")
    else:
        check(termios.tcgetattr(terminal.slave) == terminal.modes, "the modes are not as before")
    check(terminal.memory <= case.most_memory or SANITIZED,
          f"peak memory {terminal.memory:.0f} MB, over {case.most_memory} MB")
    seen.append(f"ended {took:.2f} s after the last step, {terminal.memory:.0f} MB at most, "
                f"{len(output)} bytes written")
    return "; ".join(seen)


def test_cases(velmora):
    failed = []
    for case in CASES:
        try:
            print(f"  ok  {case.name}: {run_case(velmora, case)}", flush=True)
        except CheckFailed as failure:
            failed.append(case.name)
            print(f"  BAD {case.name}: {failure}", flush=True)
    check(not failed, f"{len(failed)} of {len(CASES)} cases failed: {', '.join(failed)}")
    return f"all {len(CASES)} cases"


def test_tmux_keeps_its_title(velmora):
    """tmux takes a kitty query for the pane's title: none is sent there, and the title after the
    program is the one before."""
    with tempfile.TemporaryDirectory(prefix="velmora-giveback-") as directory:
        tmux = Tmux(directory, 80, 24)
        try:
            tmux.start(velmora, VELMORA_TERMINAL=1, TERM="tmux-256color", HOME=directory)
            before = tmux.flag("pane_title")
            time.sleep(1)
            tmux.keys("Space")
            tmux.expect_terminal_back("Space in tmux")
            after = tmux.flag("pane_title")
            check(after == before, f"the pane's title was {before!r}, is {after!r}")
        finally:
            tmux.stop()
    return f"the title stays {after!r}"


def main():
    global SANITIZED
    if len(sys.argv) not in (2, 3) or sys.argv[2:] not in ([], ["--sanitized"]):
        sys.exit(__doc__)
    SANITIZED = sys.argv[2:] == ["--sanitized"]
    run_checks([test_cases, test_tmux_keeps_its_title], os.path.abspath(sys.argv[1]))


if __name__ == "__main__":
    run_script(main)
