#!/usr/bin/env python3
"""What `cmake --install` puts under a prefix, checked where it lands.

Installs the build into a scratch prefix and checks that every file is there and does its job:
the programs run from there, each manual page formats without a warning from man, the desktop
entries pass desktop-file-validate and name what was installed, the icons are square pictures
with the 4:3 screen on them, and the example settings files keep their bytes. Prints a line per
check and closes with "N passed, N failed".

    install_tests.py CMAKE BUILD-DIRECTORY SOURCE-DIRECTORY VERSION
"""

import glob
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from checks import check, run_checks, run_script  # noqa: E402

PROGRAMS = ["velmora", "velmora-render", "velmora-settings"]
MANUAL_PAGES = {"share/man/man6/velmora.6": "VELMORA(6)",
                "share/man/man1/velmora-render.1": "VELMORA-RENDER(1)",
                "share/man/man1/velmora-settings.1": "VELMORA-SETTINGS(1)"}
LAUNCHER = "share/applications/velmora.desktop"
SCREENSAVER_ENTRY = "share/applications/screensavers/velmora.desktop"
XSCREENSAVER_HACK = "libexec/xscreensaver/velmora"
XSCREENSAVER_PAGE = "share/xscreensaver/config/velmora.xml"
ICON_SIZES = [32, 48, 64, 128, 256]


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, timeout=60, check=False, **kwargs)


def icon_path(size):
    return f"share/icons/hicolor/{size}x{size}/apps/velmora.png"


def test_every_file_is_there(prefix, source, version):
    examples = [f"share/velmora/examples/{os.path.basename(path)}"
                for path in sorted(glob.glob(os.path.join(source, "examples", "*.txt")))]
    expected = ([f"bin/{program}" for program in PROGRAMS] + list(MANUAL_PAGES) +
                [LAUNCHER, SCREENSAVER_ENTRY, XSCREENSAVER_HACK, XSCREENSAVER_PAGE] +
                [icon_path(size) for size in ICON_SIZES] +
                examples)
    missing = [path for path in expected if not os.path.isfile(os.path.join(prefix, path))]
    check(not missing, f"not installed: {missing}")
    for program in PROGRAMS:
        check(os.access(os.path.join(prefix, "bin", program), os.X_OK), f"{program} cannot run")
    for path in examples:
        with open(os.path.join(prefix, path), "rb") as installed, \
                open(os.path.join(source, "examples", os.path.basename(path)), "rb") as original:
            check(installed.read() == original.read(), f"{path} differs from its source")
    return f"{len(expected)} files, {len(examples)} of them examples with their CR LF intact"


def test_installed_programs_answer(prefix, source, version):
    for program in ("velmora-render", "velmora-settings"):
        path = os.path.join(prefix, "bin", program)
        answer = run([path, "--version"])
        check(answer.returncode == 0 and answer.stdout == f"{program} {version}\n".encode(),
              f"{program} --version: {answer.returncode}, {answer.stdout!r}")
        usage = run([path, "--help"])
        check(usage.returncode == 0 and usage.stdout.startswith(f"usage: {program} ".encode()),
              f"{program} --help: {usage.returncode}, {usage.stdout[:60]!r}")
    return f"--version says {version} and --help the usage, from the prefix"


def test_manual_pages_format_without_warnings(prefix, source, version):
    env = dict(os.environ, MANPAGER="cat", MANWIDTH="80", LC_ALL="C.UTF-8")
    for page, title in MANUAL_PAGES.items():
        formatted = run(["man", "--warnings", "-l", os.path.join(prefix, page)], env=env)
        check(formatted.returncode == 0, f"man -l {page}: exit code {formatted.returncode}")
        check(formatted.stderr == b"", f"man --warnings {page}: {formatted.stderr.decode()}")
        text = formatted.stdout.decode()
        check(text.startswith(title) and "\nNAME\n" in text and "\nSEE ALSO\n" in text,
              f"{page} does not format as a manual page: {text[:200]!r}")
        # The examples' paths are where this installation put them.
        paths = [word.strip(".,") for word in text.split() if "/velmora/examples" in word]
        check(paths or page.endswith("velmora-render.1"), f"{page} names no example")
        for path in paths:
            check(os.path.exists(path), f"{page} names {path}, which is not installed")
    return ("man --warnings -l: no warnings, each page has its title, NAME and SEE ALSO, and "
            "the examples' paths are the prefix's")


def desktop_entry(path):
    with open(path, encoding="utf-8") as entry:
        return dict(line.rstrip("\n").split("=", 1) for line in entry if "=" in line)


def test_desktop_entries_are_valid(prefix, source, version):
    for path, quiet in ((LAUNCHER, True), (SCREENSAVER_ENTRY, False)):
        result = run(["desktop-file-validate", os.path.join(prefix, path)])
        report = result.stdout.decode() + result.stderr.decode()
        check(result.returncode == 0, f"desktop-file-validate {path}: {report}")
        check(report == "" if quiet else "error:" not in report and "warning:" not in report,
              f"desktop-file-validate {path}: {report}")
        entry = desktop_entry(os.path.join(prefix, path))
        for key in ("Exec", "TryExec"):
            check(os.path.isfile(os.path.join(prefix, "bin", entry[key])),
                  f"{path}: {key}={entry[key]} is not an installed program")
        check(entry["Icon"] == "velmora", f"{path}: Icon={entry['Icon']}")
    categories = desktop_entry(os.path.join(prefix, SCREENSAVER_ENTRY))["Categories"]
    return f"desktop-file-validate passes both; the screensaver entry is in {categories}"


def test_xscreensaver_page_offers_the_examples(prefix, source, version):
    page = ElementTree.parse(os.path.join(prefix, XSCREENSAVER_PAGE)).getroot()
    check(page.tag == "screensaver" and page.get("name") == os.path.basename(XSCREENSAVER_HACK),
          f"{XSCREENSAVER_PAGE} is not the page of the hack: {page.tag} {page.attrib}")
    choices = [option.get("arg-set") for option in page.iter("option")]
    check(choices and choices[0] is None, f"the first choice is not the defaults: {choices}")
    examples = []
    for choice in choices[1:]:
        switch, _, path = (choice or "").partition(" ")
        example = os.path.join(prefix, "share/velmora/examples", os.path.basename(path))
        check(switch == "--settings" and path == example,
              f"{XSCREENSAVER_PAGE}: {choice!r} is not --settings and an example's path "
              "under this installation's prefix")
        check(os.path.isfile(example), f"{XSCREENSAVER_PAGE}: {choice!r} names no example")
        examples.append(os.path.basename(path))
    return f"the defaults, then {', '.join(examples)}"


def test_xscreensaver_hack_runs_the_program(prefix, source, version):
    # Without a display the program says so and ends: the hack found it and handed it the
    # dialog's window, whatever switches came with it.
    env = {key: value for key, value in os.environ.items()
           if key not in ("DISPLAY", "WAYLAND_DISPLAY", "XSCREENSAVER_WINDOW")}
    example = os.path.join(prefix, "share/velmora/examples/rotating.txt")
    for arguments in ([], ["--root", "--settings", example, "--window-id", "0x200002"]):
        answer = run([os.path.join(prefix, XSCREENSAVER_HACK)] + arguments, env=env)
        check(b"You need 256 color VGA for this program." in answer.stdout,
              f"{XSCREENSAVER_HACK} {' '.join(arguments)}: {answer.returncode}, "
              f"{answer.stdout[:80]!r} {answer.stderr[:200]!r}")
    missing = run([os.path.join(prefix, XSCREENSAVER_HACK), "--settings"], env=env)
    check(missing.returncode == 2 and b"--settings needs a value" in missing.stderr,
          f"{XSCREENSAVER_HACK} --settings: {missing.returncode}, {missing.stderr!r}")
    return "it runs the installed program, with and without the dialog's switches"


def rgba(path, size):
    picture = run(["convert", path, "-depth", "8", "rgba:-"]).stdout
    check(len(picture) == size * size * 4, f"{path} is not {size} x {size}")
    return picture


def test_icons_show_the_screen_in_4_3(prefix, source, version):
    for size in ICON_SIZES:
        path = os.path.join(prefix, icon_path(size))
        header = open(path, "rb").read(26)
        check(header[:8] == b"\x89PNG\r\n\x1a\n" and header[25] == 6,
              f"{path} is not an RGBA PNG")
        picture = rgba(path, size)
        alpha = picture[3::4]
        top = (size - size * 3 // 4) // 2
        rows = [alpha[y * size:(y + 1) * size] for y in range(size)]
        check(all(not any(row) for row in rows[:top] + rows[top + size * 3 // 4:]),
              f"{size} x {size}: the bands above and below the picture are not transparent")
        check(all(min(row) == 255 for row in rows[top:top + size * 3 // 4]),
              f"{size} x {size}: the 4:3 picture is not opaque")
        check(any(picture[i] or picture[i + 1] or picture[i + 2]
                  for i in range(top * size * 4, (top + 1) * size * 4, 4)),
              f"{size} x {size}: the picture is black")
    return f"{', '.join(map(str, ICON_SIZES))}: a 4:3 picture on a transparent square"


TESTS = [test_every_file_is_there, test_installed_programs_answer,
         test_manual_pages_format_without_warnings, test_desktop_entries_are_valid,
         test_xscreensaver_page_offers_the_examples, test_xscreensaver_hack_runs_the_program,
         test_icons_show_the_screen_in_4_3]


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    cmake, build, source, version = sys.argv[1:]
    with tempfile.TemporaryDirectory(prefix="velmora-install-") as prefix:
        installed = run([cmake, "--install", build, "--prefix", prefix])
        if installed.returncode != 0:
            sys.exit(f"cmake --install failed: {installed.stderr.decode()}")
        run_checks(TESTS, prefix, source, version)


if __name__ == "__main__":
    run_script(main)
