"""Writes velmora.html, the web page in one file, into the folder that web/build.sh has filled: the
page (index.html) with its style, the program's loader and the page's script written into it, and
the files beside it that the page reads -- the program, velmora.wasm, and the example settings
files -- in a block of data, each in base64 under its path. Opened from the disk (file://), where a
page may read no other file, it runs all the same, and it can be kept or mailed as it is.

  python3 one_file_page.py PAGE_FOLDER
"""

import base64
import glob
import json
import os
import sys


def fail(why):
    sys.exit(f"one_file_page.py: {why}")


def element(name, attributes, text):
    """A script or style holding `text`. HTML ends it at the first "</" with its name, whatever the
    text means by it, and reads "<!--" in a script as a comment: text with either is refused."""
    if f"</{name}" in text.lower() or "<!--" in text:
        fail(f"a {name} cannot hold this text")
    return f"<{name}{attributes}>\n{text}</{name}>"


def replaced(page, tag, replacement):
    if page.count(tag) != 1:
        fail(f"index.html does not hold {tag} once")
    return page.replace(tag, replacement)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: python3 one_file_page.py PAGE_FOLDER")
    folder = sys.argv[1]

    def read(path, mode="r"):
        with open(os.path.join(folder, path), mode) as f:
            return f.read()

    examples = glob.glob(os.path.join(folder, "examples", "*.txt"))
    paths = ["velmora.wasm"] + sorted(os.path.relpath(path, folder) for path in examples)
    files = json.dumps({path: base64.b64encode(read(path, "rb")).decode("ascii") for path in paths},
                       separators=(",", ":"), indent=0)
    page = read("index.html")
    page = replaced(page, '<link rel="stylesheet" href="velmora.css">',
                    element("style", "", read("velmora.css")))
    data = element("script", ' id="embedded-files" type="application/json"', files + "\n")
    page = replaced(page, '<script src="velmora.js"></script>',
                    data + "\n  " + element("script", "", read("velmora.js")))
    page = replaced(page, '<script src="page.js"></script>', element("script", "", read("page.js")))
    with open(os.path.join(folder, "velmora.html"), "w") as f:
        f.write(page)


if __name__ == "__main__":
    main()
