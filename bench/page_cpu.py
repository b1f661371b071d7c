#!/usr/bin/env python3
"""The web page's cost in headless chromium (Debian's chromium and chromium-driver, through
Python's selenium): the processor time of the whole browser (every process of it, a fresh browser
for each page) over SECONDS seconds, for the page paused against an empty page, and running at its default pace against a
page that only draws a 320 x 200 canvas at 70 Hz. Writes the rows of bench/run.sh's table as JSON.

    page_cpu.py PAGE_DIRECTORY ROWS_JSON [CHROMEDRIVER]
"""

import http.server
import os
import sys
import tempfile
import threading
import time
import urllib.parse

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import run_script  # noqa: E402  (needs the path)
from rows import write_rows  # noqa: E402

SECONDS = 10
SETTLE = 3  # seconds for the browser and the page to start before they are measured
CLK_TCK = os.sysconf("SC_CLK_TCK")
EMPTY = b"<!doctype html><title>empty</title><canvas width=320 height=200></canvas>"
# Draws a 320 x 200 picture at 70 Hz on the same grid of slots as the page's pacer, each picture
# another, as the animation's are.
CANVAS = b"""<!doctype html><title>canvas at 70 Hz</title>
<canvas id=c width=320 height=200 style="width:640px;height:480px"></canvas>
<script>
const context = document.getElementById('c').getContext('2d');
const picture = context.createImageData(320, 200);
const period = 1000 / 70;
let slot = performance.now(), frame = 0;
function draw() {
  const pixels = new Uint32Array(picture.data.buffer);
  pixels.fill(0xff000000 | (frame++ * 2654435761 >>> 8));
  context.putImageData(picture, 0, 0);
  slot = Math.max(slot + period, performance.now());
  setTimeout(draw, slot - performance.now());
}
draw();
</script>"""
CONTENT_TYPES = {".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                 ".css": "text/css", ".txt": "text/plain"}


def serve(page):
    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            name = urllib.parse.urlsplit(self.path).path.lstrip("/") or "index.html"
            if name in ("empty.html", "canvas.html"):
                body, kind = (EMPTY if name == "empty.html" else CANVAS), "text/html"
            else:
                path = os.path.join(page, name)
                if not os.path.isfile(path):
                    self.send_error(404)
                    return
                with open(path, "rb") as f:
                    body = f.read()
                kind = CONTENT_TYPES.get(os.path.splitext(name)[1], "application/octet-stream")
            self.send_response(200)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *arguments):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def descendants(pid):
    """The process and all its descendants, from /proc."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                parent = int(f.read().rsplit(")", 1)[1].split()[1])
        except OSError:
            continue
        children.setdefault(parent, []).append(int(entry))
    found, waiting = [], [pid]
    while waiting:
        process = waiting.pop()
        found.append(process)
        waiting += children.get(process, [])
    return found


def cpu_seconds(pids):
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except OSError:
            pass  # a process that ended
    return total / CLK_TCK


def share_of_a_core(chromedriver, address):
    """The share of a core a fresh headless chromium uses, all its processes, over SECONDS seconds
    on the page (a browser of its own, so that no other page's leftovers count)."""
    options = webdriver.ChromeOptions()
    with tempfile.TemporaryDirectory(prefix="velmora-chromium-") as profile:
        for argument in ["--headless=new", "--disable-gpu", "--no-first-run",
                         "--disable-background-networking", "--disable-component-update",
                         "--disable-sync", f"--user-data-dir={profile}", "--window-size=800,900"]:
            options.add_argument(argument)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # chromium's sandbox does not run as root
        service = Service(chromedriver)
        driver = webdriver.Chrome(service=service, options=options)
        try:
            driver.get(address)
            time.sleep(SETTLE)
            pids = descendants(service.process.pid)
            cpu = cpu_seconds(pids)
            started = time.monotonic()
            time.sleep(SECONDS)
            return (cpu_seconds(pids) - cpu) / (time.monotonic() - started)
        finally:
            driver.quit()


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    page, rows_path = sys.argv[1:3]
    chromedriver = sys.argv[3] if len(sys.argv) == 4 else "/usr/bin/chromedriver"
    server = serve(page)
    base = f"http://127.0.0.1:{server.server_address[1]}"
    try:
        empty, paused, canvas, running = (
            share_of_a_core(chromedriver, f"{base}/{name}")
            for name in ("empty.html", "?settings=examples/paused.txt", "canvas.html", ""))
    finally:
        server.shutdown()
    browser = "headless chromium, the whole browser's CPU"
    write_rows([
        {"figure": f"the web page paused ({paused:.2%} of a core; {browser})",
         "limit": f"an empty page ({empty:.2%})", "ratio": paused / empty, "target": "<= 1.5"},
        {"figure": f"the web page running at 70 frames a second ({running:.1%} of a core)",
         "limit": f"a page drawing a 320 x 200 canvas at 70 Hz ({canvas:.1%})",
         "ratio": running / canvas, "target": "<= 1.3"},
    ], rows_path)


if __name__ == "__main__":
    run_script(main)
