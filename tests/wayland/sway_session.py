"""A Wayland session for the checks and benchmarks of the real screen: sway started headless (no
X server at all, no XWayland) on a screen of its own, with its runtime folder inside a temporary
folder of its own. sway refuses to run as root: run by root, it runs as the user "nobody". Its
screen is taken with grim, keys are typed with wtype, and the windows are looked up and ordered
about through sway's IPC socket. The session offers what real_screen_tests.py's X session offers
its `Velmora` runs: env, window(), window_gone(), geometry(), press() and screenshot().

    with SwaySession() as session:
        run_ = Velmora(session, velmora)
"""

import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "x_server"))
from real_screen_tests import SCREEN_HEIGHT, SCREEN_WIDTH, CheckFailed, check, run  # noqa: E402

NOBODY = 65534
IPC_MAGIC = b"i3-ipc"
IPC_COMMAND, IPC_GET_TREE = 0, 4


class SwaySession:
    """sway on a headless screen of `size` refreshed `rate` times a second; with `floating`, it
    gives windows the size they ask for instead of tiling them over the screen."""

    def __init__(self, size=(SCREEN_WIDTH, SCREEN_HEIGHT), rate=60, floating=False):
        self.size = size
        self.rate = rate
        self.floating = floating

    def __enter__(self):
        self.directory = tempfile.mkdtemp(prefix="velmora-wayland-")
        try:
            self._start()
        except BaseException:
            self.__exit__()
            raise
        return self

    def _start(self):
        runtime = os.path.join(self.directory, "runtime")
        os.mkdir(runtime, 0o700)
        as_nobody = []
        if os.geteuid() == 0:
            os.chmod(self.directory, 0o755)
            os.chown(runtime, NOBODY, NOBODY)
            as_nobody = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"]
        config = os.path.join(self.directory, "sway.conf")
        width, height = self.size
        with open(config, "w") as file:
            file.write(f"output * mode --custom {width}x{height}@{self.rate}Hz\n"
                       "output * bg #606060 solid_color\n"
                       "default_border none\ndefault_floating_border none\n"
                       "xwayland disable\nfocus_follows_mouse no\n")
            if self.floating:
                file.write("for_window [app_id=.*] floating enable\n")
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "XDG_RUNTIME_DIR": runtime,
               "HOME": self.directory, "LANG": "C.UTF-8", "WLR_BACKENDS": "headless",
               "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman"}
        self.log = open(os.path.join(self.directory, "sway.log"), "w+b")
        self.server = subprocess.Popen([*as_nobody, "sway", "-c", config], env=env,
                                       stdin=subprocess.DEVNULL, stdout=self.log,
                                       stderr=subprocess.STDOUT)
        self.ipc = self._await_sockets(runtime)
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("DISPLAY", "SDL_VIDEODRIVER", "SDL_RENDER_DRIVER",
                                 "VELMORA_WINDOWED", "VELMORA_SCALE", "VELMORA_FPS")}
        self.env.update(XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY="wayland-1", SWAYSOCK=self.ipc)

    def _await_sockets(self, runtime):
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            check(self.server.poll() is None, f"sway ended: {self.said()!r}")
            names = os.listdir(runtime)
            ipc = [name for name in names if name.startswith("sway-ipc.")]
            if "wayland-1" in names and ipc:
                path = os.path.join(runtime, ipc[0])
                try:
                    self.request(IPC_GET_TREE, path=path)
                    return path
                except OSError:
                    pass
            time.sleep(0.05)
        raise CheckFailed(f"sway did not start: {self.said()!r}")

    def said(self):
        self.log.seek(0)
        return self.log.read()[-400:]

    def __exit__(self, *exc):
        server = getattr(self, "server", None)
        if server is not None and server.poll() is None:
            server.terminate()
            try:
                server.wait(timeout=10)
            except subprocess.TimeoutExpired:
                server.kill()
                server.wait()
        if getattr(self, "log", None) is not None:
            self.log.close()
        shutil.rmtree(self.directory, ignore_errors=True)

    def request(self, kind, payload=b"", path=None):
        """One message to sway's IPC socket; its answer, decoded from JSON."""
        with socket.socket(socket.AF_UNIX) as connection:
            connection.settimeout(10)
            connection.connect(path or self.ipc)
            connection.sendall(IPC_MAGIC + struct.pack("=II", len(payload), kind) + payload)
            header = b""
            while len(header) < 14:
                header += connection.recv(14 - len(header))
            length, _ = struct.unpack("=II", header[6:])
            body = b""
            while len(body) < length:
                body += connection.recv(length - len(body))
        return json.loads(body)

    def command(self, text):
        answers = self.request(IPC_COMMAND, text.encode())
        check(all(answer.get("success") for answer in answers), f"sway: {text}: {answers}")

    def views(self):
        """The windows sway shows, as its tree describes them."""
        found = []

        def walk(node):
            if node.get("type") in ("con", "floating_con") and node.get("pid"):
                found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)
        walk(self.request(IPC_GET_TREE))
        return found

    def view(self, window):
        for node in self.views():
            if str(node["id"]) == window:
                return node
        raise CheckFailed("the window is gone")

    def window(self, timeout=10):
        """The id of VELMORA's window in sway's tree, once it shows a picture."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = [node for node in self.views() if node.get("name") == "VELMORA"]
            if found and found[0].get("visible"):
                time.sleep(0.5)  # let the first pictures reach the screen
                return str(found[0]["id"])
            time.sleep(0.05)
        raise CheckFailed("no VELMORA window appeared")

    def window_gone(self):
        return not any(node.get("name") == "VELMORA" for node in self.views())

    def geometry(self, window):
        rect = self.view(window)["rect"]
        return rect["x"], rect["y"], rect["width"], rect["height"]

    def press(self, window, *keys):
        """Types xdotool's key names ("Tab", "alt+Return") with wtype. Its virtual keyboard is
        kept for a moment before and after: SDL takes keys only from a keyboard it has bound."""
        self.command(f"[con_id={window}] focus")
        for key in keys:
            *modifiers, name = key.split("+")
            held = [word for m in modifiers for word in ("-M", m)]  # alt, ctrl, shift
            let_go = [word for m in modifiers for word in ("-m", m)]
            typed = run(["wtype", "-s", "400", *held, "-k", name, *let_go, "-s", "200"],
                        env=self.env)
            check(typed.returncode == 0, f"wtype {key}: {typed.stderr!r}")

    def screenshot(self):
        """The whole screen as RGB bytes, SCREEN_WIDTH x SCREEN_HEIGHT."""
        shot = run(["grim", "-t", "ppm", "-"], env=self.env).stdout
        header = shot.split(b"\n", 3)
        check(len(header) == 4 and header[0] == b"P6", "the screenshot failed")
        width, height = (int(n) for n in header[1].split())
        check((width, height) == self.size, f"the screenshot is {width} x {height}")
        return header[3]
