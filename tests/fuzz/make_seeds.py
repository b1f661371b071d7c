#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into corpus/<target>/seed-*.

    make_seeds.py

The settings file targets take their input as it is: a settings file, a value text. The others
read their values with clang's FuzzedDataProvider, which takes integers from the end of the
input, most significant byte first; their seeds are written here value by value in the order the
targets read them, then reversed into that layout. Run it again after a target changes the way it
reads its input.
"""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


class Input:
    """Values in the order a fuzz target consumes them."""

    def __init__(self):
        self.stream = bytearray()  # integers, taken from the end of the input
        self.front = bytearray()  # strings, taken from its front

    def integral(self, value, size):
        """An integer of `size` bytes, read whole (its range needs every byte)."""
        self.stream += value.to_bytes(size, "big")
        return self

    def in_range(self, value, low, high):
        size = ((high - low).bit_length() + 7) // 8  # no byte at all for a single value
        return self.integral(value - low, size)

    def int16(self, value):
        return self.integral(value + 32768, 2)

    def int32(self, value):
        return self.integral(value + 2**31, 4)

    def uint32(self, value):
        return self.integral(value, 4)

    def boolean(self, value):
        return self.integral(int(value), 1)

    def finite_float(self, value):
        """A quarter-step value when it is one within range, else the float's bits."""
        if value * 4 == int(value * 4) and -8192 <= value < 8192:
            return self.in_range(1, 0, 2).int16(int(value * 4))
        return self.in_range(0, 0, 2).uint32(struct.unpack("<I", struct.pack("<f", value))[0])

    def string(self, text):
        """A random-length string: taken from the front of the input, where a backslash followed
        by anything else ends it and a doubled backslash stands for one."""
        self.front += text.replace(b"\\", b"\\\\") + b"\\;"
        return self

    def data(self):
        return bytes(self.front) + bytes(reversed(self.stream))


TRUE = -1.0
FIELDS = ["LON", "CON", "BKGNDLINES", "X", "Y", "RADIUS", "COLOR", "PALSTART", "DELTAX",
          "DELTAY", "DELTAC", "DELTAR", "DELTAP", "MAXRAD", "MINRAD", "PON", "ROTATECOLORS",
          "DEFAULTCOLORS", "PAUSED", "COLORLIMIT", "ERRFLAG", "NX", "NY", "NR", "NC"]
DEFAULTS = {"LON": TRUE, "CON": TRUE, "BKGNDLINES": TRUE, "RADIUS": 11, "COLOR": 1, "DELTAX": 1,
            "DELTAY": 1, "DELTAC": 0.07, "DELTAR": 1, "DELTAP": 1, "MAXRAD": 75, "MINRAD": 5}


def frame_step(frames, **changes):
    settings = dict(DEFAULTS, **changes)
    seed = Input().in_range(frames, 1, 300)
    for field in FIELDS:
        seed.finite_float(float(settings.get(field, 0)))
    return seed.data()


def point(x, y, colour):
    return Input().in_range(0, 0, 4).finite_float(x).finite_float(y).int16(colour)


def line(x1, y1, x2, y2, colour):
    seed = Input().in_range(1, 0, 4)
    for end in (x1, y1, x2, y2):
        seed.finite_float(end)
    return seed.int16(colour)


def circle(x, y, r, colour):
    return Input().in_range(2, 0, 4).finite_float(x).finite_float(y).finite_float(r).int16(colour)


def load_palette(size, k, generator_seed=1, poke=None):
    seed = Input().in_range(3, 0, 4).in_range(size, 0, 640).in_range(1, 0, 7).uint32(generator_seed)
    seed.boolean(poke is not None)
    if poke is not None:
        seed.in_range(poke[0], 0, size - 1).int32(poke[1])
    return seed.boolean(False).in_range(k, -2, size + 2)


def text(message):
    return Input().in_range(4, 0, 4).string(message)


def operations(*steps):
    whole = Input()
    for step in steps:
        whole.stream += step.stream
        whole.front += step.front
    return whole.data()


def settings_file(*lines, end=b"\r\n"):
    return b"".join(line + end for line in lines)


SEEDS = {
    "settings_reader": {
        "every-key": settings_file(
            b"REM every key once", b"DELTAX=2", b"dy=-1.5", b"DR=.5", b"DeltaC=7E-2", b"DP=3",
            b"MR=40", b"MINR=5", b"X=&H10", b"Y=&O17", b"RAD=1 000", b"CON=NO", b"pd=yes",
            b"LON=FALSE", b"BL=TRUE", b"RC=YES", b"DFC=NO", b"PAUSE=NO"),
        "traps": settings_file(b"DX = 2", b"DX= 2", b"DX=", b"X==5", b"CON=0", b"RC=YES ",
                               b"X=YES", b"=5", b"no equals sign"),
        "bare-line-feeds": settings_file(b"DX=5", b"DY=7", end=b"\n"),
        "ctrl-z-and-zero-bytes": b"D\0X=4\r\0\nDY=\x008\r\n\x1aX=1E39\r\n",
        "suffixes": settings_file(b"X=32767%", b"Y=-32768%", b"R=5#", b"DX=5!", b"DY=&HFFFF&",
                                  b"DC=2147483647&"),
        "overflow": settings_file(b"X=5", b"Y=1E39"),
        "type-mismatch": settings_file(b"X=1.5%"),
        "over-long-line": settings_file(b"REM" + b"-" * 32765, b"X=5"),
    },
    "number_rules": {
        name: text for name, text in [
            ("integer", b"42"), ("negative-zero", b"-0"), ("signed-decimal", b" -1 000.25E+2 apples"), ("d-exponent", b"2d-1"),
            ("letter-without-digits", b"7E"), ("nineteen-digits", b"1234567890123456789"),
            ("tiny", b"0.0000000000000000000000000000000000000000000001"),
            ("single-limit", b"3.40282356779733661E38"), ("double-limit", b"1" + b"0" * 310),
            ("hex", b"&HFFFF"), ("hex-32-bits", b"&HFFFFFFFF&"), ("octal", b"&O17"),
            ("bare-ampersand-octal", b"&-17"), ("hex-overflow", b"&H100000000"),
            ("percent", b"32768%"), ("point-percent", b"1.0%"), ("exponent-ampersand", b"1E2&"),
            ("just-percent", b"%"), ("sign-ampersand", b"-&"), ("hash", b"2.5#"),
            ("window", b"1" + b" " * 253 + b"5"), ("long-exponent", b"1E-" + b"9" * 250),
        ]
    },
    "frame_step": {
        "defaults": frame_step(300),
        "rotating": frame_step(300, ROTATECOLORS=TRUE),
        "point-default-colours": frame_step(200, PON=TRUE, DEFAULTCOLORS=TRUE, X=10.5, Y=3),
        "outside": frame_step(100, X=500, Y=-40, RADIUS=200),
        "radius-below-zero": frame_step(100, MINRAD=-100, DELTAR=-1),
        "rotation-backwards": frame_step(10, ROTATECOLORS=TRUE, DELTAP=-1),
        "rotation-overrun": frame_step(100, ROTATECOLORS=TRUE, DELTAP=300),
        "huge-position": frame_step(10, X=1e10),
        "far-off-wrapping": frame_step(50, X=65600, Y=65560),
    },
    "display_operations": {
        "shapes": operations(point(160, 100, 4), line(4.5, 10, 15.5, 10, -1),
                             line(20, -5, 20, 250, 300), circle(160, 100, 40, 9),
                             circle(0, 0, 0, -1), line(0, 0, 319, 199, 7)),
        "palettes": operations(load_palette(577, 0), load_palette(577, 321),
                               load_palette(577, 322), load_palette(577, -1),
                               load_palette(300, 10, poke=(100, 64))),
        "bad-arguments": operations(point(1e10, 0, 1), circle(10, 10, -0.3, 1),
                                    circle(10, 10, 32767.6, 1), circle(10, 10, 5, -2),
                                    line(65600, 65560, 65610, 65560, 3)),
        "text": operations(circle(160, 100, 90, 4),
                           text(b"\r\nOverflow in line 0 of module VELMORA  at address 0002:0001"),
                           text(b"\r\n" * 25 + bytes(range(140)))),
    },
}


def main():
    for target, seeds in SEEDS.items():
        directory = os.path.join(HERE, "corpus", target)
        os.makedirs(directory, exist_ok=True)
        for name, data in seeds.items():
            with open(os.path.join(directory, "seed-" + name), "wb") as out:
                out.write(data)


if __name__ == "__main__":
    main()
