"""The web page in Debian's chromium, headless, as a person uses it: the page is served on
127.0.0.1, and its canvas and output box are compared with what velmora-render gives for the
same settings file. Chromium is driven through its own WebDriver, chromedriver.

  python3 page_tests.py --page DIR --render VELMORA_RENDER --out DIR
                        [--chromium CHROMIUM] [--chromedriver CHROMEDRIVER] [unittest options]
"""

import argparse
import base64
import http.server
import itertools
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse

from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common import utils
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

WIDTH = 320
HEIGHT = 200
ROW_BYTES = WIDTH * 4
CELL = 8  # the report's text cells are 8 x 8 pixels
PAGE_WIDTH, PAGE_HEIGHT = 960, 720
WAIT_SECONDS = 15
POLL_SECONDS = 0.05
HIT_ANY_KEY = "\r\nHit any key to return to system"
BLACK = bytes([0, 0, 0, 255]) * (WIDTH * HEIGHT)

# Settings files served beside the page, and given to velmora-render.
SETTINGS = {
    "paused.txt": "PAUSED=YES\r\n",
    "paused-rotating.txt": "PAUSED=YES\r\nRC=YES\r\nX=100\r\nY=60\r\n",
    "paused-typed.txt": "PAUSED=YES\r\nBL=NO\r\nRADIUS=40\r\n",
    "draw-overflow.txt": "X=3E9\r\n",
    "reader-overflow.txt": "X=1E39\r\n",
}

CONTENT_TYPES = {".html": "text/html", ".js": "text/javascript", ".css": "text/css",
                 ".wasm": "application/wasm"}

# Reads the canvas from a copy, so that the page's own canvas is not told to prepare for readbacks.
READ_CANVAS = """
const c = document.getElementById('screen');
const copy = document.createElement('canvas');
copy.width = c.width;
copy.height = c.height;
const context = copy.getContext('2d', { willReadFrequently: true });
context.drawImage(c, 0, 0);
const data = context.getImageData(0, 0, c.width, c.height).data;
let bytes = '';
for (let i = 0; i < data.length; ++i) bytes += String.fromCharCode(data[i]);
return btoa(bytes);
"""

options = None  # the command line's folders and programs
fixtures = None  # the folder of the settings files
driver = None
server = None
another_host = None  # a server on another port: another origin, which the page must never ask
console_problems = []  # the console's errors and warnings, each with the test that made it
render_numbers = itertools.count(1)


def render(file):
    """What velmora-render shows (canvas bytes) and writes (text) for a settings file after one
    frame; `file` is absolute or one of the fixtures."""
    raw = os.path.join(options.out, f"render-{next(render_numbers)}.raw")
    text = subprocess.run([options.render, "--frames", "1", "--raw", raw, "--", file],
                          cwd=fixtures, capture_output=True, check=True, timeout=30).stdout
    with open(raw, "rb") as f:
        return raw_to_rgba(f.read()), text.decode("latin-1")


def raw_to_rgba(raw):
    """The raw screen (attributes, then 6-bit palette) with its palette applied, as canvas bytes."""
    pixels = WIDTH * HEIGHT

    def level(v):
        return (v * 255 + 31) // 63

    palette = raw[pixels:]
    colours = [bytes([level(palette[3 * c]), level(palette[3 * c + 1]),
                      level(palette[3 * c + 2]), 255]) for c in range(256)]
    return b"".join(colours[attribute] for attribute in raw[:pixels])


def differing_rows(a, b):
    return [row for row in range(HEIGHT)
            if a[row * ROW_BYTES:(row + 1) * ROW_BYTES] != b[row * ROW_BYTES:(row + 1) * ROW_BYTES]]


def describe_rows(rows):
    return f"{len(rows)} rows, {rows[0]}...{rows[-1]}" if rows else "no rows"


class PageAndSettings(http.server.BaseHTTPRequestHandler):
    """Serves the page's folder and, beside it, the settings files. A folder named without its
    closing "/" is redirected there, as by file servers."""

    # Files served otherwise: a name with the bytes served instead, or None for none at all.
    replaced = {}
    # Names redirected elsewhere, with where to.
    redirected = {}

    def do_GET(self):
        name = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path.lstrip("/"))
        folder = name and not name.endswith("/") and os.path.isdir(os.path.join(options.page, name))
        location = self.redirected.get(name) or (f"/{name}/" if folder else None)
        if location:
            self.send_response(301)
            self.send_header("Location", location)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        candidates = [os.path.join(options.page, name or "index.html"),
                      os.path.join(fixtures, name)]
        file = next((f for f in candidates if os.path.isfile(f)), None)
        body = self.replaced.get(name)
        if name not in self.replaced and file is not None:
            with open(file, "rb") as f:
                body = f.read()
        if body is None:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type",
                         CONTENT_TYPES.get(os.path.splitext(file or name)[1], "text/plain"))
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *arguments):
        pass


class AnotherHost(http.server.BaseHTTPRequestHandler):
    """Serves paused.txt under any name to any page, and keeps the names asked for."""

    asked = []

    def do_GET(self):
        self.asked.append(self.path)
        body = SETTINGS["paused.txt"].encode("latin-1")
        self.send_response(200)
        self.send_header("Access-Control-Allow-Origin", "*")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *arguments):
        pass


class LoopbackService(Service):
    """chromedriver reached at 127.0.0.1: a machine without /etc/hosts has no "localhost"."""

    @property
    def service_url(self):
        return f"http://127.0.0.1:{self.port}"

    def is_connectable(self):
        return utils.is_connectable(self.port, "127.0.0.1")


def chromium_options(user_data_dir):
    chosen = webdriver.ChromeOptions()
    if options.chromium:
        chosen.binary_location = options.chromium
    for argument in ["--headless=new", "--disable-gpu", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", f"--user-data-dir={user_data_dir}",
                     # chromedriver talks to chromium over a pipe, not through "localhost"
                     "--remote-debugging-pipe",
                     f"--window-size={PAGE_WIDTH},{PAGE_HEIGHT}"]:
        chosen.add_argument(argument)
    if os.geteuid() == 0:
        chosen.add_argument("--no-sandbox")  # chromium's sandbox does not run as root
    # The console, and the requests the page makes (requested()).
    chosen.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
    chosen.add_experimental_option("perfLoggingPrefs", {"enableNetwork": True, "enablePage": False})
    return chosen


def requested():
    """The addresses that the page has asked for since the last call. A redirection the server
    answered with is not among them (nor whether the browser followed it)."""
    messages = (json.loads(entry["message"])["message"] for entry in driver.get_log("performance"))
    return [message["params"]["request"]["url"] for message in messages
            if message["method"] == "Network.requestWillBeSent" and
            "redirectResponse" not in message["params"]]


def requested_elsewhere():
    """What the page has asked of hosts other than its own server since the last call: the
    addresses it asked for, and the names that another host of ours was asked for."""
    page_server = host_address(server) + "/"
    addresses = [url for url in requested() if not url.startswith(page_server) and
                 urllib.parse.urlsplit(url).scheme in ("http", "https", "ws", "wss", "ftp")]
    names, AnotherHost.asked[:] = AnotherHost.asked[:], []
    return addresses + names


def set_page_size(width, height):
    """Makes the window as much larger as its frame takes, so that the page itself has the size."""
    frame = driver.execute_script(
        "return [outerWidth - innerWidth, outerHeight - innerHeight]")
    driver.set_window_size(width + frame[0], height + frame[1])


def host_address(http_server):
    return f"http://127.0.0.1:{http_server.server_address[1]}"


def setUpModule():
    global fixtures, driver, server, another_host
    shutil.rmtree(options.out, ignore_errors=True)
    fixtures = os.path.join(options.out, "settings")
    os.makedirs(fixtures)
    for name, text in SETTINGS.items():
        with open(os.path.join(fixtures, name), "wb") as f:
            f.write(text.encode("latin-1"))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), PageAndSettings)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    another_host = http.server.ThreadingHTTPServer(("127.0.0.1", 0), AnotherHost)
    threading.Thread(target=another_host.serve_forever, daemon=True).start()
    PageAndSettings.redirected["moved.txt"] = f"{host_address(another_host)}/paused.txt"
    profile = tempfile.TemporaryDirectory(prefix="velmora-chromium-")
    unittest.addModuleCleanup(profile.cleanup)
    for each in (server, another_host):
        unittest.addModuleCleanup(each.server_close)
        unittest.addModuleCleanup(each.shutdown)
    service = LoopbackService(options.chromedriver,
                      log_path=os.path.join(options.out, "chromedriver.log"))
    driver = webdriver.Chrome(service=service, options=chromium_options(profile.name))
    unittest.addModuleCleanup(driver.quit)
    set_page_size(PAGE_WIDTH, PAGE_HEIGHT)


class PageTest(unittest.TestCase):
    """Opens the page and looks at it and types at it as a person would."""

    # What the console shows that the test asked for.
    expected_in_console = ()

    def tearDown(self):
        requested()  # not kept for the next test
        for entry in driver.get_log("browser"):
            if entry["level"] in ("WARNING", "SEVERE") and not any(
                    text in entry["message"] for text in self.expected_in_console):
                console_problems.append(f"{self.id()}: {entry['level']}: {entry['message']}")

    def open_page(self, query=""):
        driver.get(f"{host_address(server)}/{query}")
        self.wait_for(lambda: self.state() == "running", "the page does not start the program")

    @staticmethod
    def comes_true(condition, seconds):
        try:
            WebDriverWait(driver, seconds, POLL_SECONDS).until(lambda _: condition())
            return True
        except TimeoutException:
            return False

    def wait_for(self, condition, failure):
        if not self.comes_true(condition, WAIT_SECONDS):
            self.fail(failure)

    def state(self):
        return driver.execute_script("return document.body.dataset.state")

    def output(self):
        return driver.execute_script("return document.getElementById('output').textContent")

    def notes(self):
        return driver.execute_script(
            "return [...document.querySelectorAll('#notes li')].map((item) => item.textContent)")

    def status(self):
        return driver.execute_script("return document.getElementById('status').textContent")

    def paused_shown(self):
        return driver.execute_script(
            "return !document.getElementById('paused-badge').hidden && "
            "document.body.dataset.paused === 'yes'")

    def click(self, button):
        driver.find_element(By.ID, button).click()

    def focused(self):
        return driver.execute_script(
            "return document.activeElement && document.activeElement.id")

    def canvas(self):
        return base64.b64decode(driver.execute_script(READ_CANVAS))

    def press(self, key):
        ActionChains(driver).send_keys(key).perform()

    def screenshot(self, name):
        driver.save_screenshot(os.path.join(options.out, name))

    def wait_for_canvas(self, expected, what):
        """Waits until the canvas shows a picture; on a time-out, says how far it was from it."""
        deadline = time.monotonic() + WAIT_SECONDS
        while True:
            shown = self.canvas()
            if shown == expected:
                return
            if time.monotonic() > deadline:
                rows = describe_rows(differing_rows(shown, expected))
                self.fail(f"{what}: the canvas still differs in {rows}")
            time.sleep(POLL_SECONDS)

    def wait_for_movement(self, since):
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            now = self.canvas()
            if now != since:
                return now
            time.sleep(POLL_SECONDS)
        self.fail("the picture does not move")

    def run_again(self):
        """Clicks Run again and waits until the program has started afresh."""
        driver.execute_script("""
        const create = window.createVelmora;
        window.startsAgain = 0;
        window.createVelmora = (settings) => { ++window.startsAgain; return create(settings); };
        """)
        self.click("restart")
        self.wait_for(lambda: driver.execute_script("return window.startsAgain") == 1 and
                      self.state() == "running", "Run again does not start the program afresh")

    def press_until_ended(self, key, name):
        """"Hit any key" throws away the keys pressed during its first short pause, so the key is
        pressed again until the program ends, as a person would."""
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            self.press(key)
            if self.comes_true(lambda: self.state() == "ended", 0.2):
                return
        self.fail(f"the program does not end on {name}")


class PausedRun(PageTest):
    def test_shows_the_first_frame_tab_moves_and_stops_it_space_ends_it_runs_again(self):
        expected, _ = render("paused.txt")
        self.open_page("?settings=paused.txt")
        self.wait_for_canvas(expected, "the paused picture")
        self.screenshot("paused.png")
        focus_before = self.focused()

        self.press(Keys.TAB)
        moving = self.wait_for_movement(expected)
        self.wait_for_movement(moving)
        self.assertEqual(self.focused(), focus_before, "Tab moved the focus")
        self.screenshot("running.png")

        self.press(Keys.TAB)
        time.sleep(0.2)
        stopped = self.canvas()
        time.sleep(0.3)
        self.assertTrue(self.canvas() == stopped, "the picture moves after a second Tab")

        self.press(Keys.SPACE)
        self.wait_for(lambda: self.state() == "ended", "the program does not end on Space")
        self.assertTrue(self.canvas() == BLACK, "the canvas is not cleared")
        self.assertEqual(self.output(), "")
        driver.find_element(By.ID, "run-again").click()
        self.wait_for_canvas(expected, "the paused picture of the second run")


class OutOfSight(PageTest):
    # Counts the pictures the page puts on its canvas from now on, and those while it is hidden.
    # The count stops before the page's own script hears that the page is in sight again.
    COUNT_PICTURES = """
    window.pictures = 0;
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...image) {
      ++window.pictures;
      return put.apply(this, image);
    };
    window.addEventListener('visibilitychange', () => {
      if (document.hidden) {
        window.picturesWhenHidden = window.pictures;
      } else {
        window.picturesWhileHidden = window.pictures - window.picturesWhenHidden;
      }
    }, true);
    """

    def pictures_in(self, seconds):
        driver.execute_script("window.pictures = 0")
        time.sleep(seconds)
        return driver.execute_script("return window.pictures")

    def test_behind_another_tab_the_program_sleeps_and_in_sight_again_it_goes_on(self):
        self.open_page()  # the defaults: moving
        driver.execute_script(self.COUNT_PICTURES)
        self.assertGreater(self.pictures_in(0.5), 10, "the picture does not move")
        page = driver.current_window_handle
        driver.switch_to.new_window("tab")
        time.sleep(1)
        driver.close()
        driver.switch_to.window(page)
        self.wait_for(lambda: driver.execute_script("return !document.hidden"), "still hidden")
        self.assertEqual(driver.execute_script("return window.picturesWhileHidden"), 0,
                         "hidden, the page draws")
        self.assertGreater(self.pictures_in(0.5), 10, "in sight again, the picture stands still")


class KeysWithModifiers(PageTest):
    def test_ctrl_space_and_alt_space_end_the_program_as_space_does(self):
        expected, _ = render("paused.txt")
        for modifier, name in ((Keys.CONTROL, "Ctrl+Space"), (Keys.ALT, "Alt+Space")):
            self.open_page("?settings=paused.txt")
            self.wait_for_canvas(expected, "the paused picture")
            ActionChains(driver).key_down(modifier).send_keys(Keys.SPACE).key_up(modifier).perform()
            self.wait_for(lambda: self.state() == "ended", f"the program does not end on {name}")


class Buttons(PageTest):
    def test_pause_resume_end_and_run_again_as_tab_and_space_do_with_paused_in_sight(self):
        expected, _ = render("paused.txt")
        self.open_page("?settings=paused.txt")
        self.wait_for_canvas(expected, "the paused picture")
        self.wait_for(self.paused_shown, "no Paused on the page of a paused start")
        self.assertIn("Paused", self.status())
        self.assertEqual(driver.find_element(By.ID, "pause").text, "Resume")
        self.screenshot("paused-badge.png")

        self.click("pause")
        moving = self.wait_for_movement(expected)
        self.wait_for(lambda: not self.paused_shown(), "Paused stays on the page once resumed")
        self.assertEqual(driver.find_element(By.ID, "pause").text, "Pause")
        self.click("pause")
        self.wait_for(self.paused_shown, "the Pause button does not pause")
        stopped = self.canvas()
        time.sleep(0.3)
        self.assertTrue(self.canvas() == stopped and stopped != moving, "paused, it moves")

        self.press(Keys.TAB)  # the key and the button are one
        self.wait_for(lambda: not self.paused_shown(), "Tab does not resume")
        self.click("end")
        self.wait_for(lambda: self.state() == "ended", "the End button does not end the program")
        self.assertFalse(self.paused_shown())
        self.click("restart")
        self.wait_for_canvas(expected, "the paused picture of the run again")
        self.assertEqual(self.state(), "running")


    # From the next run on, counts the program's instances that have not ended.
    COUNT_RUNS = """
    window.unendedRuns = 0;
    const create = window.createVelmora;
    window.createVelmora = (settings) => {
      ++window.unendedRuns;
      const ended = settings.page.ended;
      settings.page.ended = (exitCode) => { --window.unendedRuns; ended(exitCode); };
      return create(settings);
    };
    """

    def unended_runs(self):
        return driver.execute_script("return window.unendedRuns")

    def test_run_again_clicked_twice_at_once_leaves_one_program_which_end_ends(self):
        self.open_page("?settings=paused.txt")
        self.wait_for(self.paused_shown, "no Paused on the page of a paused start")
        driver.execute_script(self.COUNT_RUNS + "const again = document.getElementById('restart');"
                              "again.click(); again.click();")
        self.wait_for(self.paused_shown, "the run again does not start paused")
        time.sleep(0.3)
        self.assertEqual(self.unended_runs(), 1)
        self.click("end")
        self.wait_for(lambda: self.state() == "ended", "the End button does not end the program")
        self.assertEqual(self.unended_runs(), 0, "a program runs on, unseen")


class BrowserShortcuts(PageTest):
    # A key event the page is given: whether the page took it from the browser.
    TAKEN = """
    const [key, code, modifiers] = arguments;
    const event = new KeyboardEvent('keydown', {key, code, bubbles: true, cancelable: true,
        ctrlKey: modifiers.includes('ctrl'), altKey: modifiers.includes('alt'),
        shiftKey: modifiers.includes('shift')});
    document.body.dispatchEvent(event);
    return event.defaultPrevented;
    """

    def test_browser_shortcuts_stay_the_browsers_and_the_programs_keys_are_taken(self):
        self.open_page("?settings=paused.txt")
        browsers = [("F5", "F5", ""), ("r", "KeyR", "ctrl"), ("f", "KeyF", "ctrl"),
                    ("=", "Equal", "ctrl"), ("-", "Minus", "ctrl"), ("0", "Digit0", "ctrl"),
                    ("Tab", "Tab", "ctrl"), ("PageDown", "PageDown", "ctrl"),
                    ("ArrowLeft", "ArrowLeft", "alt"), ("ArrowDown", "ArrowDown", ""),
                    ("End", "End", ""), ("PageUp", "PageUp", ""), ("Escape", "Escape", ""),
                    ("F12", "F12", "")]
        # Space last: it ends the program, and then the page takes no key.
        programs = [("Tab", "Tab", ""), ("Tab", "Tab", "shift"), ("a", "KeyA", ""),
                    ("A", "KeyA", "shift"), ("Enter", "Enter", ""), ("Backspace", "Backspace", ""),
                    (" ", "Space", "")]
        for key, code, modifiers in browsers + programs:
            with self.subTest(key=key, modifiers=modifiers):
                taken = driver.execute_script(self.TAKEN, key, code, modifiers)
                self.assertEqual(taken, (key, code, modifiers) in programs)


class Notes(PageTest):
    expected_in_console = ("nope.txt - Failed to load resource",
                           "'requestFullscreen' on 'Element': API can only be initiated by a user")

    def test_a_missing_settings_file_and_a_pace_that_is_none_are_said_on_the_page(self):
        first, _ = render("nope.txt")
        self.open_page("?settings=nope.txt&fps=fast")
        self.wait_for_movement(first)  # the defaults, which do not start paused
        self.wait_for(lambda: len(self.notes()) == 2, f"the notes are {self.notes()}")
        missing, pace = self.notes()
        self.assertIn("No settings file nope.txt", missing)
        self.assertIn("404", missing)
        self.assertIn("defaults", missing)
        self.assertEqual(pace, "velmora: ?fps= takes a whole number from 0 to 1000 or refresh, "
                               "not 'fast'")
        self.open_page("?settings=paused.txt&fps=30")
        self.wait_for(self.paused_shown, "the program does not come to its first poll")
        self.assertEqual(self.notes(), [])

    def test_a_full_screen_the_browser_refuses_is_said_on_the_page_once_for_f11_held(self):
        self.open_page("?settings=paused.txt")
        self.wait_for(self.paused_shown, "no Paused on the page of a paused start")
        # F11 that no person pressed: the browser goes full screen only for a person's key or click.
        press_f11 = ("document.body.dispatchEvent(new KeyboardEvent('keydown', "
                     "{key: 'F11', code: 'F11', bubbles: true, repeat: arguments[0]}))")
        driver.execute_script(press_f11, True)  # held down: the key's repeats change nothing
        time.sleep(0.2)
        self.assertEqual(self.notes(), [])
        driver.execute_script(press_f11, False)
        self.wait_for(lambda: any("full screen" in note for note in self.notes()),
                      f"the notes are {self.notes()}")
        self.assertIsNone(driver.execute_script("return document.fullscreenElement"))

    def test_opened_as_a_file_it_says_how_to_serve_it(self):
        driver.get("file://" + os.path.join(options.page, "index.html"))
        self.wait_for(lambda: self.state() == "unserved", "the page waits for nothing")
        self.assertIn("python3 -m http.server", self.status())
        self.assertIn("velmora.html", self.status())


class Addresses(PageTest):
    expected_in_console = ("the server responded with a status of 404",)

    def test_a_file_beside_the_page_is_read_any_other_name_gets_a_note_and_no_request(self):
        examples = os.path.join(options.page, "examples", "paused.txt")
        runs_with = [  # a name, and the file it names (None: one that does not start paused)
            ("./examples/paused.txt", examples),
            ("examples/../examples/paused.txt", examples),
            ("examples\\paused.txt", examples),
            ("examples//./paused.txt", examples),
            ("tmp/../paused.txt", "paused.txt"),
            ("  paused.txt ", "paused.txt"),
            ("tmp/../index.html", None),
        ]
        outside = "only a file beside this page is read"
        elsewhere = host_address(another_host)[len("http:"):]
        runs_on_defaults = [  # a name, and why it names no file (all of them paused.txt, if read)
            ("examples/", "a folder, not a file"),
            ("examples/..", "a folder, not a file"),
            (".", "a folder, not a file"),
            ("examples", "the server answers with a redirection"),
            ("moved.txt", "the server answers with a redirection"),  # to another host
            ("nope.txt", "the server answered 404"),
            ("/", outside),
            ("/paused.txt", outside),
            ("../paused.txt", outside),
            ("examples/../../paused.txt", outside),
            ("http://example.com/paused.txt", outside),
            ("HTTPS://example.com/paused.txt", outside),
            ("//example.org/paused.txt", outside),
            (f"http:{elsewhere}/paused.txt", outside),
            (f"{elsewhere}/paused.txt", outside),
            ("\\\\" + elsewhere[2:] + "\\paused.txt", outside),
            (f"{host_address(server)}/paused.txt", outside),  # an address, not a name
            ("data:,PAUSED=YES", outside),
            ("data:text/plain;base64,UEFVU0VEPVlFUw0K", outside),
        ]
        requested_elsewhere()
        for name, file in runs_with:
            with self.subTest(name):
                expected = file and render(file)[0]
                self.open_page("?settings=" + urllib.parse.quote(name, safe=""))
                for run in ("first run", "run again"):
                    if run == "run again":
                        self.run_again()
                    if expected:
                        self.wait_for_canvas(expected, f"{file} ({run})")
                    else:
                        self.wait_for_movement(self.canvas())
                    self.assertEqual(self.notes(), [], run)
                    self.assertIn(f"with {name}", self.status())
        for name, why in runs_on_defaults:
            with self.subTest(name):
                self.open_page("?settings=" + urllib.parse.quote(name, safe=""))
                for run in ("first run", "run again"):
                    if run == "run again":
                        self.run_again()
                    self.wait_for_movement(self.canvas())
                    self.assertEqual(requested_elsewhere(), [])
                    self.assertEqual(self.notes(), [f"No settings file {name} ({why}): the program "
                                                    "runs on its defaults."], run)


class Pace(PageTest):
    # Counts the pictures the page puts on its canvas and the refreshes of the display.
    COUNT = """
    window.pictures = window.refreshes = 0;
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...image) {
      ++window.pictures;
      return put.apply(this, image);
    };
    requestAnimationFrame(function refreshed() {
      ++window.refreshes;
      requestAnimationFrame(refreshed);
    });
    """

    def test_fps_refresh_shows_one_picture_per_refresh_of_the_display(self):
        self.open_page("?fps=refresh")
        driver.execute_script(self.COUNT)
        time.sleep(2)
        pictures, refreshes = driver.execute_script("return [window.pictures, window.refreshes]")
        self.assertEqual(self.notes(), [])
        self.assertGreater(refreshes, 20)
        self.assertLessEqual(abs(pictures - refreshes), 3,
                             f"{pictures} pictures, {refreshes} refreshes")


class Accessibility(PageTest):
    def test_the_picture_and_the_controls_have_roles_and_names(self):
        self.open_page()
        for element, role, name in (("screen", "image", "VELMORA's animation"),
                                    ("pause", "button", "Pause"), ("status", "status", ""),
                                    ("settings-text", "textbox", "Or type settings"),
                                    ("output", "log", "Standard output")):
            with self.subTest(element):
                found = driver.find_element(By.ID, element)
                self.assertEqual(found.aria_role, role)
                self.assertIn(name, found.accessible_name)


class ProgramNotLoaded(PageTest):
    expected_in_console = ("velmora.js - Failed to load resource",
                           "velmora.wasm - Failed to load resource")

    def tearDown(self):
        PageAndSettings.replaced = {}
        super().tearDown()

    def test_a_part_missing_or_broken_is_said_on_the_page(self):
        for name, served in (("velmora.js", None), ("velmora.wasm", None),
                             ("velmora.wasm", b"\0asm\x01\0\0\0 not a program")):
            with self.subTest(name, broken=served is not None):
                PageAndSettings.replaced = {name: served}
                driver.get(host_address(server) + "/")
                self.wait_for(lambda: self.state() == "failed",
                              f"the page says {self.state()}: {self.status()}")
                self.assertIn(name, self.status())


class Layout(PageTest):
    WIDE = (("laptop", 1366, 657), ("phone-landscape", 844, 390))
    NARROW = ((960, 720), (1024, 768), (1280, 1024), (600, 900))
    expected_in_console = ("the server responded with a status of 404",)

    def tearDown(self):
        set_page_size(PAGE_WIDTH, PAGE_HEIGHT)
        super().tearDown()

    def box(self, element):
        return driver.execute_script(
            "const r = document.getElementById(arguments[0]).getBoundingClientRect();"
            "return [r.left, r.top, r.width, r.height]", element)

    def test_a_laptop_has_the_settings_beside_the_picture_and_a_phone_a_large_picture(self):
        for name, width, height in self.WIDE:
            with self.subTest(name):
                set_page_size(width, height)
                self.open_page()
                self.screenshot(f"{name}.png")
                _, top, picture_width, picture_height = self.box("screen")
                self.assertEqual((top, picture_height), (0, height), "not the full height")
                self.assertAlmostEqual(picture_width, height * 4 / 3, delta=1)
                for element in ("status", "pause", "end", "restart"):
                    left, top, _, element_height = self.box(element)
                    self.assertGreaterEqual(left, picture_width, f"{element} is on the picture")
                    self.assertLessEqual(top + element_height, height,
                                         f"{element} is out of sight")
                if name == "laptop":
                    _, top, _, box_height = self.box("run-typed")
                    self.assertLessEqual(top + box_height, height, "the settings are out of sight")

    def test_a_window_no_wider_than_3_to_2_has_the_whole_picture_in_4_to_3_above_the_panel(self):
        for width, height in self.NARROW:
            with self.subTest(f"{width} x {height}"):
                set_page_size(width, height)
                self.open_page()
                self.screenshot(f"narrow-{width}x{height}.png")
                left, top, picture_width, picture_height = self.box("screen")
                self.assertAlmostEqual(picture_width / picture_height, 4 / 3, delta=0.005)
                self.assertGreaterEqual(min(left, top), 0)
                self.assertLessEqual(left + picture_width, width)
                _, status_top, _, status_height = self.box("status")
                self.assertGreaterEqual(status_top, top + picture_height, "the status is on it")
                self.assertLessEqual(status_top + status_height, height, "no status in sight")

    # The width of what the page and the side panel hold, and the width they show.
    WIDTHS = """
    const panel = document.getElementById('panel');
    const page = document.documentElement;
    return [[panel.scrollWidth, panel.clientWidth], [page.scrollWidth, page.clientWidth]];
    """

    def test_nothing_runs_past_the_side_of_the_page_or_the_panel_so_neither_scrolls_sideways(self):
        long_name = "a_settings_file_with_a_name_" + "that_goes_on_" * 12 + ".txt"  # one word
        wide = [(width, height) for _, width, height in self.WIDE]
        sizes = [(1280, 800), *wide, *self.NARROW]
        for width, height in sizes:
            with self.subTest(f"{width} x {height}"):
                set_page_size(width, height)
                self.open_page("?settings=" + long_name)  # with a note that quotes it
                self.wait_for(lambda: self.notes(), "no note")
                self.screenshot(f"sideways-{width}x{height}.png")
                panel, page = driver.execute_script(self.WIDTHS)
                self.assertLessEqual(panel[0], panel[1], "the panel scrolls sideways")
                self.assertLessEqual(page[0], page[1], "the page scrolls sideways")


def type_settings():
    driver.find_element(By.ID, "settings-text").send_keys("PAUSED=YES\nBL=NO\nRADIUS=40")
    driver.find_element(By.ID, "run-typed").click()


def open_settings_file():
    driver.find_element(By.ID, "settings-file").send_keys(
        os.path.join(fixtures, "paused-rotating.txt"))


class Settings(PageTest):
    def test_the_program_runs_with_them(self):
        cases = [
            ("named in the address, in a folder beside the page",
             os.path.join(options.page, "examples", "paused.txt"), "?settings=examples/paused.txt",
             None),
            ("typed into the box, each line ending in CR LF", "paused-typed.txt", "",
             type_settings),
            ("opened from the disk, bytes unchanged", "paused-rotating.txt", "",
             open_settings_file),
        ]
        for name, file, query, give in cases:
            with self.subTest(name):
                expected, _ = render(file)
                self.open_page(query)
                if give:
                    give()  # the settings change: the program starts afresh
                self.wait_for_canvas(expected, file)
                self.assertEqual(self.state(), "running")


    def test_a_file_opened_again_runs_with_what_it_holds_now(self):
        edited = os.path.join(options.out, "edited.txt")
        self.open_page()
        for settings in ("paused.txt", "paused-rotating.txt"):
            with self.subTest(settings):
                shutil.copy(os.path.join(fixtures, settings), edited)
                expected, _ = render(settings)
                driver.find_element(By.ID, "settings-file").send_keys(edited)
                self.wait_for_canvas(expected, f"{settings} as edited.txt")
                self.assertIn("edited.txt", self.status())


class OneFilePage(PageTest):
    """velmora.html alone in a folder, opened from the disk."""

    def setUp(self):
        folder = os.path.join(options.out, "one-file")
        os.makedirs(folder, exist_ok=True)
        self.page = os.path.join(folder, "velmora.html")
        shutil.copy(os.path.join(options.page, "velmora.html"), self.page)

    def open_one_file(self, query=""):
        driver.get(f"file://{self.page}{query}")
        self.wait_for(lambda: self.state() == "running",
                      f"the page says {self.state()}: {self.status()}")

    def test_runs_with_its_examples_the_settings_box_and_a_file_chosen_reading_nothing_else(self):
        expected, _ = render(os.path.join(options.page, "examples", "paused.txt"))
        self.open_one_file("?settings=examples/paused.txt")
        self.wait_for_canvas(expected, "examples/paused.txt")
        self.screenshot("one-file-paused.png")
        self.press(Keys.TAB)
        self.wait_for_movement(expected)
        self.press(Keys.SPACE)
        self.wait_for(lambda: self.state() == "ended", "the program does not end on Space")
        driver.find_element(By.ID, "run-again").click()
        self.wait_for_canvas(expected, "the paused picture of the second run")

        for file, give in (("paused-typed.txt", type_settings),
                           ("paused-rotating.txt", open_settings_file)):
            with self.subTest(file):
                give()
                self.wait_for_canvas(render(file)[0], file)

        self.open_one_file("?settings=nope.txt")
        self.wait_for_movement(self.canvas())
        self.assertEqual(self.notes(), ["No settings file nope.txt (this page holds no such file): "
                                        "the program runs on its defaults."])
        self.assertEqual([url for url in requested() if not url.startswith(f"file://{self.page}")
                          and not url.startswith("data:")], [])


class FailureReport(PageTest):
    def wait_for_output(self, text):
        self.wait_for(lambda: self.output() == text,
                      f"the output box does not come to show {text!r}")

    def test_of_a_drawing_operation_is_drawn_on_the_canvas_and_written_to_the_output_box(self):
        expected, text = render("draw-overflow.txt")
        self.assertRegex(text, r"^\r\nOverflow in line 0 of module VELMORA {2}at address ")
        self.open_page("?settings=draw-overflow.txt")
        self.wait_for_output(text + HIT_ANY_KEY)
        time.sleep(0.1)
        # The canvas shows what velmora-render shows, the report included, and below it the line
        # "Hit any key", which velmora-render, with nobody at its keyboard, never writes.
        rows = differing_rows(self.canvas(), expected)
        self.assertTrue(rows, 'no "Hit any key" line on the canvas')
        self.assertEqual({row // CELL for row in rows}, {rows[0] // CELL},
                         f"the canvas differs in {describe_rows(rows)}")
        self.screenshot("report.png")

        self.press_until_ended("a", "a")
        self.assertEqual(self.output(), text + HIT_ANY_KEY + "\r\n")
        self.assertTrue(self.canvas() == BLACK, "the canvas is not cleared")

    def test_of_the_settings_reader_before_the_mode_is_entered_goes_to_the_output_box_only(self):
        _, text = render("reader-overflow.txt")
        self.assertRegex(text, r"^\r\nOverflow in line 0 ")
        self.open_page("?settings=reader-overflow.txt")
        self.wait_for_output(text + HIT_ANY_KEY)
        self.assertTrue(self.canvas() == BLACK, "the canvas shows something")
        self.press_until_ended(Keys.ENTER, "Enter")
        self.assertEqual(self.output(), text + HIT_ANY_KEY + "\r\n")


class Console(unittest.TestCase):
    def test_the_page_makes_no_errors_or_warnings(self):
        if console_problems:
            self.fail("\n".join(["the console shows:", *console_problems]))


def load_tests(loader, tests, pattern):
    """The console is looked at last, once every page has been used."""
    cases = (PausedRun, OutOfSight, KeysWithModifiers, Buttons, BrowserShortcuts, Settings, Notes,
             Accessibility, ProgramNotLoaded, Addresses, Pace, Layout, OneFilePage, FailureReport,
             Console)
    return unittest.TestSuite(loader.loadTestsFromTestCase(case) for case in cases)


def parse_options():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--page", required=True, help="the built page's folder")
    parser.add_argument("--render", required=True, help="velmora-render")
    parser.add_argument("--out", required=True, help="where screenshots and renders go")
    parser.add_argument("--chromium", help="chromium (default: the one chromedriver finds)")
    parser.add_argument("--chromedriver", default=shutil.which("chromedriver"),
                        help="chromedriver (default: the one on PATH)")
    given, rest = parser.parse_known_args()
    if not given.chromedriver:
        parser.error("no chromedriver on PATH; name it with --chromedriver")
    for name in ("page", "render", "out", "chromium", "chromedriver"):
        if getattr(given, name):
            setattr(given, name, os.path.abspath(getattr(given, name)))
    return given, rest


if __name__ == "__main__":
    options, unittest_arguments = parse_options()
    unittest.main(argv=[sys.argv[0], *unittest_arguments], verbosity=2)
