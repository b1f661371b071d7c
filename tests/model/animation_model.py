#!/usr/bin/env python3
"""Reference model of the VELMORA animation, used as a test oracle.

The model runs the animation without a display: it keeps the 320 x 200 screen
of colour attributes and the 256 palette registers in memory, feeds the
keyboard poll from a scripted list of keystrokes, and at the end writes the
screen and the palette as a raw file that the real program's output can be
compared with byte for byte.

Command line:

    animation_model.py --frames N [--keys LIST] [--set NAME=VALUE]...
                       --raw OUT [--report OUT2]

--frames N       a Space keystroke arrives at keyboard poll N (default 1000)
--keys LIST      comma-separated KEY@POLL items; KEY is tab, space, a single
                 printable character, or one of the names in KEY_NAMES
--set NAME=VALUE assigns a field of the settings record after the defaults,
                 in place of the settings file (VALUE is a decimal number,
                 rounded to single precision; flags are numbers, -1 is true)
--raw OUT        64000 screen bytes (rows top to bottom, pixels left to
                 right) and 768 palette bytes (red, green, blue of registers
                 0..255, each 0..63), as the screen stood when the run ended
--report OUT2    the message of the failure that ended the run, if any
                 (no line break); empty after a normal end

The exit code is 0 after a normal end and after a failure alike.

Arithmetic: every stored value is a single-precision float.  Python floats
(doubles) hold every single exactly, and one double operation on singles
followed by a rounding to single gives the correctly rounded single result,
so each store is a double operation passed through `single`.  The one
comparison made on an unstored sum (the rotation step's PALSTART + DELTAP >
256) is evaluated at the 64-bit significand the program's expressions carry.
"""

import argparse
import math
import struct
import sys
from collections import deque
from fractions import Fraction

WIDTH = 320
HEIGHT = 200

TRUE = -1.0
FALSE = 0.0

OVERFLOW = "Overflow"
ILLEGAL_FUNCTION_CALL = "Illegal function call"
SUBSCRIPT_OUT_OF_RANGE = "Subscript out of range"


class Failure(Exception):
    """A run-time failure that ends the program with its message."""

    def __init__(self, message):
        super().__init__(message)
        self.message = message


# ---------------------------------------------------------------------------
# Numbers


def single(value):
    """Store a value: round it to single precision, Overflow beyond range."""
    if math.isinf(value) or math.isnan(value):
        raise Failure(OVERFLOW)
    try:
        # pack rounds to nearest, ties to even, and raises for a finite value
        # that rounds to infinity.
        return struct.unpack("<f", struct.pack("<f", value))[0]
    except OverflowError:
        raise Failure(OVERFLOW) from None


def to_int16(value):
    """Round to the nearest integer (ties to even) within -32768..32767."""
    n = round(value)
    if not -32768 <= n <= 32767:
        raise Failure(OVERFLOW)
    return n


def to_int32(value):
    """Round to the nearest integer (ties to even) within the 32-bit range."""
    n = round(value)
    if not -(2**31) <= n <= 2**31 - 1:
        raise Failure(OVERFLOW)
    return n


def coordinate(value):
    """A drawing coordinate: rounded to 32 bits, then its low 16 bits, signed."""
    return ((to_int32(value) + 32768) & 0xFFFF) - 32768


def round_to_significand(value, bits):
    """Round an exact rational to `bits` significant bits, ties to even."""
    if value == 0:
        return Fraction(0)
    magnitude = abs(value)
    exponent = magnitude.numerator.bit_length() - magnitude.denominator.bit_length()
    if Fraction(2) ** exponent > magnitude:
        exponent -= 1
    unit = Fraction(2) ** (exponent - bits + 1)
    rounded = round(magnitude / unit) * unit
    return rounded if value > 0 else -rounded


def extended_sum(a, b):
    """a + b as an unstored intermediate: 64-bit significand, no store."""
    return round_to_significand(Fraction(a) + Fraction(b), 64)


# ---------------------------------------------------------------------------
# Display: screen, palette and the drawing operations


def _hue_cycle(levels):
    """One 24-colour hue cycle of the default palette, from five levels
    (lowest to highest): blue, magenta, red, yellow, green, cyan, back."""
    lo, l1, l2, l3, hi = levels
    return [
        (lo, lo, hi), (l1, lo, hi), (l2, lo, hi), (l3, lo, hi),
        (hi, lo, hi), (hi, lo, l3), (hi, lo, l2), (hi, lo, l1),
        (hi, lo, lo), (hi, l1, lo), (hi, l2, lo), (hi, l3, lo),
        (hi, hi, lo), (l3, hi, lo), (l2, hi, lo), (l1, hi, lo),
        (lo, hi, lo), (lo, hi, l1), (lo, hi, l2), (lo, hi, l3),
        (lo, hi, hi), (lo, l3, hi), (lo, l2, hi), (lo, l1, hi),
    ]


def default_palette():
    """The standard 256-colour palette installed by entering the mode,
    in 6-bit levels: 16 EGA colours, 16 greys, nine hue cycles (three
    intensities, each at high, medium and low saturation), 8 black."""
    ega = [
        (0, 0, 0), (0, 0, 42), (0, 42, 0), (0, 42, 42),
        (42, 0, 0), (42, 0, 42), (42, 21, 0), (42, 42, 42),
        (21, 21, 21), (21, 21, 63), (21, 63, 21), (21, 63, 63),
        (63, 21, 21), (63, 21, 63), (63, 63, 21), (63, 63, 63),
    ]
    greys = [(g, g, g) for g in (0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63)]
    cycle_levels = [
        (0, 16, 31, 47, 63), (31, 39, 47, 55, 63), (45, 49, 54, 58, 63),
        (0, 7, 14, 21, 28), (14, 17, 21, 24, 28), (20, 22, 24, 26, 28),
        (0, 4, 8, 12, 16), (8, 10, 12, 14, 16), (11, 12, 13, 15, 16),
    ]
    palette = ega + greys
    for levels in cycle_levels:
        palette += _hue_cycle(levels)
    palette += [(0, 0, 0)] * 8
    assert len(palette) == 256
    return palette


# A palette value has bits only in 0-5 (red), 8-13 (green), 16-21 (blue).
PALETTE_VALUE_BITS = 0x3F3F3F


class Display:
    """The 320 x 200 screen of one-byte attributes and the 256 registers."""

    def __init__(self):
        self.screen = bytearray(WIDTH * HEIGHT)
        self.palette = [(0, 0, 0)] * 256

    def enter_mode(self):
        """Clear the screen to 0 and install the default palette."""
        self.screen[:] = bytes(WIDTH * HEIGHT)
        self.palette = default_palette()

    def raw(self):
        out = bytearray(self.screen)
        for rgb in self.palette:
            out += bytes(rgb)
        return bytes(out)

    def load_palette(self, table, k):
        """Register i gets table[k + i], i = 0..255; -1 leaves it unchanged.
        Every value is checked before any register changes."""
        n = len(table)
        if k < 0 or k > n:
            raise Failure(SUBSCRIPT_OUT_OF_RANGE)
        if n - k < 256:
            raise Failure(ILLEGAL_FUNCTION_CALL)
        window = table[k:k + 256]
        for value in window:
            if value != -1 and value & ~PALETTE_VALUE_BITS:
                raise Failure(ILLEGAL_FUNCTION_CALL)
        for i in range(255, -1, -1):
            value = window[i]
            if value != -1:
                self.palette[i] = (value & 63, (value >> 8) & 63, (value >> 16) & 63)

    def point(self, x, y, c):
        """One pixel; colour -1 writes attribute 255."""
        px = coordinate(x)
        py = coordinate(y)
        colour = 255 if c == -1 else c & 255
        if 0 <= px < WIDTH and 0 <= py < HEIGHT:
            self.screen[py * WIDTH + px] = colour

    def line(self, x1, y1, x2, y2, c):
        """A horizontal or vertical run, both ends included, clipped at the
        border; colour -1 is the foreground colour 15."""
        ax = coordinate(x1)
        ay = coordinate(y1)
        bx = coordinate(x2)
        by = coordinate(y2)
        colour = 15 if c == -1 else c & 255
        if ay == by:
            if not 0 <= ay < HEIGHT:
                return
            left = max(min(ax, bx), 0)
            right = min(max(ax, bx), WIDTH - 1)
            if left <= right:
                row = ay * WIDTH
                self.screen[row + left:row + right + 1] = bytes((colour,)) * (right - left + 1)
        elif ax == bx:
            if not 0 <= ax < WIDTH:
                return
            for py in range(max(min(ay, by), 0), min(max(ay, by), HEIGHT - 1) + 1):
                self.screen[py * WIDTH + ax] = colour
        else:
            raise NotImplementedError("the animation draws only horizontal and vertical runs")

    def circle(self, x, y, r, c):
        """An ellipse outline whose vertical radii are scaled by 213/256.

        The centre is converted first, then the radius is checked (negative:
        Illegal function call; rounding above 32767: Overflow), then the
        colour (below -1: Illegal function call); nothing is drawn on a
        failure.  Colour -1 is the foreground colour 15."""
        cx = coordinate(x)
        cy = coordinate(y)
        if r < 0:
            raise Failure(ILLEGAL_FUNCTION_CALL)
        radius = to_int32(r)
        if radius > 32767:
            raise Failure(OVERFLOW)
        if c < -1:
            raise Failure(ILLEGAL_FUNCTION_CALL)
        colour = 15 if c == -1 else c & 255
        screen = self.screen
        a, b, d = 0, radius, 1 - radius
        while True:
            vb = (213 * b + 128) >> 8
            va = (213 * a + 128) >> 8
            for px, py in (
                (cx + a, cy + vb), (cx - a, cy + vb), (cx + a, cy - vb), (cx - a, cy - vb),
                (cx + b, cy + va), (cx - b, cy + va), (cx + b, cy - va), (cx - b, cy - va),
            ):
                if 0 <= px < WIDTH and 0 <= py < HEIGHT:
                    screen[py * WIDTH + px] = colour
            if a >= b:
                return
            if d < 0:
                d += 2 * a + 3
            else:
                d += 2 * (a - b) + 5
                b -= 1
            a += 1


# ---------------------------------------------------------------------------
# Settings record

# Fields with defaults, in the order the defaults are assigned.
DEFAULTS = (
    ("LON", TRUE), ("CON", TRUE), ("BKGNDLINES", TRUE),
    ("X", 0.0), ("Y", 0.0), ("RADIUS", 11.0), ("COLOR", 1.0), ("PALSTART", 0.0),
    ("DELTAX", 1.0), ("DELTAY", 1.0), ("DELTAC", single(0.07)), ("DELTAR", 1.0),
    ("DELTAP", 1.0), ("MAXRAD", 75.0), ("MINRAD", 5.0),
)
# Fields that start at 0, including the frame step's scratch values.
ZERO_FIELDS = (
    "PON", "ROTATECOLORS", "DEFAULTCOLORS", "PAUSED", "COLORLIMIT", "ERRFLAG",
    "NX", "NY", "NR", "NC",
)
FIELDS = tuple(name for name, _ in DEFAULTS) + ZERO_FIELDS


class Settings:
    """Every setting and every piece of animation state, as singles."""

    def __init__(self):
        for name in ZERO_FIELDS:
            setattr(self, name, 0.0)
        for name, value in DEFAULTS:
            setattr(self, name, value)


# ---------------------------------------------------------------------------
# The animation: colour table, background and frame step

TABLE_SIZE = 577


class Animation:
    def __init__(self, settings, display):
        self.s = settings
        self.display = display
        self.paltable = [0] * TABLE_SIZE

    # Colour table ----------------------------------------------------------

    def _ramp(self, element, value):
        """Fill one 64-step ramp: element(i) gets value(i), i = 0..63."""
        for i in range(64):
            self.paltable[element(i)] = value(i)

    def build_and_load_table(self):
        """Red rising, yellow falling, green rising, blue falling; with an
        extended table a second, shifted cycle and a last red ramp follow."""
        def red(i): return i
        def yellow(i): return 256 * i + i
        def green(i): return 256 * i
        def blue(i): return 65536 * i

        self._ramp(lambda i: 1 + i, red)
        self._ramp(lambda i: 128 - i, yellow)
        self._ramp(lambda i: 129 + i, green)
        self._ramp(lambda i: 256 - i, blue)
        if self.s.COLORLIMIT != 256:
            self._ramp(lambda i: 257 + i, red)
            self._ramp(lambda i: 384 - i, yellow)
            self._ramp(lambda i: 385 + i, green)
            self._ramp(lambda i: 512 - i, blue)
            self._ramp(lambda i: 513 + i, red)
            self.s.COLORLIMIT = 576.0
        self.display.load_palette(self.paltable, 0)

    def rotation_step(self):
        """Load the palette from element PALSTART, then advance PALSTART,
        wrapping to 0 first when the advance would pass 256."""
        s = self.s
        self.display.load_palette(self.paltable, to_int32(s.PALSTART))
        if extended_sum(s.PALSTART, s.DELTAP) > 256:
            s.PALSTART = 0.0
        s.PALSTART = single(s.PALSTART + s.DELTAP)

    # Figure ------------------------------------------------------------------

    def draw_background(self):
        """320 vertical lines, line i in attribute i (wrapping above 255)."""
        if self.s.BKGNDLINES != FALSE:
            for i in range(WIDTH):
                self.display.line(float(i), 0.0, float(i), 200.0, to_int16(float(i)))

    def frame_step(self):
        s = self.s
        # Trial values of the next position, radius and colour.
        s.NX = single(s.X + s.DELTAX)
        s.NY = single(s.Y + s.DELTAY)
        s.NR = single(s.RADIUS + s.DELTAR)
        s.NC = single(s.COLOR + s.DELTAC)
        # Reverse each delta whose trial value leaves its bounds.
        if s.NX > 319 or s.NX < 0:
            s.DELTAX = -s.DELTAX
        if s.NY > 199 or s.NY < 0:
            s.DELTAY = -s.DELTAY
        if s.NR > s.MAXRAD or s.NR < s.MINRAD:
            s.DELTAR = -s.DELTAR
        if s.NC > s.COLORLIMIT or s.NC < 0:
            s.COLOR = 0.0
        s.COLOR = single(s.COLOR + s.DELTAC)
        # Move with the (possibly reversed) deltas, from the old values.
        s.X = single(s.X + s.DELTAX)
        s.Y = single(s.Y + s.DELTAY)
        s.RADIUS = single(s.RADIUS + s.DELTAR)
        c = to_int16(s.COLOR)
        if s.PON != 0:
            self.display.point(s.X, s.Y, c)
        if s.LON != 0:
            half = s.RADIUS / 2
            left = single(s.X - half)
            right = single(s.X + half)
            self.display.line(left, s.Y, right, s.Y, c)
        if s.CON != 0:
            self.display.circle(s.X, s.Y, s.RADIUS, c)


# ---------------------------------------------------------------------------
# Keyboard and driver


class Keyboard:
    """Scripted keystrokes: each (poll, text) enters the buffer at the start
    of its poll; each poll takes the head of the buffer, or "" when empty."""

    def __init__(self, arrivals):
        self.arrivals = sorted(arrivals, key=lambda item: item[0])  # stable
        self.next = 0
        self.buffer = deque()
        self.polls = 0

    def poll(self):
        self.polls += 1
        while self.next < len(self.arrivals) and self.arrivals[self.next][0] <= self.polls:
            self.buffer.append(self.arrivals[self.next][1])
            self.next += 1
        return self.buffer.popleft() if self.buffer else ""

    def skip_empty_polls(self):
        """Jump over polls that can only yield "" (used while paused, where
        an empty poll changes nothing)."""
        if not self.buffer and self.next < len(self.arrivals):
            self.polls = max(self.polls, self.arrivals[self.next][0] - 1)


TAB = "\t"
SPACE = " "


def run(assignments, keyboard, display):
    """Start-up and main loop.  Returns the failure message, or None after
    Space ended the program.  The display is left as the program left it."""
    s = Settings()
    for name, value in assignments:
        setattr(s, name, value)
    if s.ROTATECOLORS == FALSE:
        s.COLORLIMIT = 256.0
    display.enter_mode()
    animation = Animation(s, display)
    try:
        if s.DEFAULTCOLORS == 0:
            animation.build_and_load_table()
        animation.draw_background()
        while True:
            animation.frame_step()
            if s.ROTATECOLORS != FALSE:
                animation.rotation_step()
            while True:
                text = keyboard.poll()
                if text == TAB:
                    s.PAUSED = TRUE if s.PAUSED == FALSE else FALSE
                elif text == SPACE:
                    return None
                if s.PAUSED == FALSE:
                    break
                keyboard.skip_empty_polls()
    except Failure as failure:
        return failure.message


# ---------------------------------------------------------------------------
# Command line

# Named keystrokes and the text the poll yields for them.
KEY_NAMES = {
    "tab": TAB,
    "space": SPACE,
    "comma": ",",
    "enter": "\r",
    "esc": "\x1b",
    "ctrl-c": "\x03",
    "f1": "\x00\x3b",
    "up": "\x00\x48",
}


def parse_keys(text):
    arrivals = []
    if not text:
        return arrivals
    for item in text.split(","):
        if "@" not in item:
            raise ValueError(f"bad key item {item!r} (want KEY@POLL)")
        key, poll = item.rsplit("@", 1)
        if not poll.isdigit() or int(poll) < 1:
            raise ValueError(f"bad key item {item!r} (want KEY@POLL, POLL >= 1)")
        if key.lower() in KEY_NAMES:
            keystroke = KEY_NAMES[key.lower()]
        elif len(key) == 1 and key.isprintable():
            keystroke = key
        else:
            raise ValueError(f"unknown key {key!r}")
        arrivals.append((int(poll), keystroke))
    return arrivals


def parse_assignment(text):
    if "=" not in text:
        raise ValueError(f"bad assignment {text!r} (want FIELD=NUMBER)")
    name, value = text.split("=", 1)
    name = name.strip().upper()
    if name not in FIELDS:
        raise ValueError(f"unknown field {name!r}")
    number = float(value)
    if not math.isfinite(number):
        raise ValueError(f"not a finite number: {value!r}")
    try:
        return name, single(number)
    except Failure:
        raise ValueError(f"beyond single precision: {value!r}") from None


def main(argv=None):
    parser = argparse.ArgumentParser(description="Reference model of the animation.")
    parser.add_argument("--frames", type=int, default=1000,
                        help="poll at which the ending Space keystroke arrives")
    parser.add_argument("--keys", default="", help="comma-separated KEY@POLL items")
    parser.add_argument("--set", action="append", default=[], metavar="NAME=VALUE",
                        help="assign a settings field after the defaults")
    parser.add_argument("--raw", required=True, help="screen and palette output file")
    parser.add_argument("--report", help="failure message output file")
    args = parser.parse_args(argv)
    if args.frames < 1:
        parser.error("--frames must be at least 1")
    try:
        arrivals = parse_keys(args.keys)
        assignments = [parse_assignment(item) for item in args.set]
    except ValueError as error:
        parser.error(str(error))
    arrivals.append((args.frames, SPACE))

    display = Display()
    message = run(assignments, Keyboard(arrivals), display)
    with open(args.raw, "wb") as out:
        out.write(display.raw())
    if args.report is not None:
        with open(args.report, "w", encoding="ascii", newline="") as out:
            out.write(message or "")
    return 0


if __name__ == "__main__":
    sys.exit(main())
