#!/usr/bin/env python3
"""Reference model of the VELMORA settings reader, used as a test oracle.

    python3 settings_model.py FILE        read FILE's bytes as the settings file
    python3 settings_model.py --self-test run the hand-worked checks

For FILE it prints what `velmora-settings --values` prints: the record after
the reader ran, one NAME=VALUE line per field, VALUE in the shortest
round-trip form of std::to_chars(float); or, when the reader fails, the single
line "FAILURE <message>" and exit status 1.  The program's handling of the
file name (command tail, upper-casing, lookup) is not modelled: FILE's bytes
are the settings file.  A FILE that cannot be opened stands for a settings
file that cannot be opened: the defaults stay and ERRFLAG is set.

Every value of the record is a single-precision float.  Python floats are
doubles, so each stored value passes through to_single(), and the printer
works on the exact binary value.

The choices made where the reader's rules leave room are marked "Choice:" in
the comments below.
"""

import math
import struct
import sys
from fractions import Fraction

TRUE = -1.0
FALSE = 0.0

MESSAGE_OVERFLOW = "Overflow"
MESSAGE_TYPE_MISMATCH = "Type mismatch"
MESSAGE_ILLEGAL_FUNCTION_CALL = "Illegal function call"

# Fields in the order the tool prints them.
FIELD_ORDER = (
    "LON", "CON", "BKGNDLINES", "X", "Y", "RADIUS", "COLOR", "PALSTART",
    "DELTAX", "DELTAY", "DELTAC", "DELTAR", "DELTAP", "MAXRAD", "MINRAD",
    "PON", "ROTATECOLORS", "DEFAULTCOLORS", "PAUSED", "COLORLIMIT", "ERRFLAG",
)

# Numeric keys, in the order they are tested.  A key is compared with every
# row, so "MR" sets both MAXRAD and MINRAD.
NUMERIC_KEYS = (
    ("DELTAX", (b"DELTAX", b"DX")),
    ("DELTAY", (b"DELTAY", b"DY")),
    ("DELTAR", (b"DELTAR", b"DR")),
    ("DELTAC", (b"DELTAC", b"DC")),
    ("DELTAP", (b"DELTAP", b"DP")),
    ("MAXRAD", (b"MAXRAD", b"MAXR", b"MR")),
    ("MINRAD", (b"MINRAD", b"MINR", b"MR")),
    ("X", (b"X",)),
    ("Y", (b"Y",)),
    ("RADIUS", (b"RADIUS", b"R", b"RAD")),
)

# Flag keys, in the order they are tested.  They take only the four words.
FLAG_KEYS = (
    ("CON", (b"CON", b"CD")),
    ("PON", (b"PON", b"PD")),
    ("LON", (b"LON", b"LD")),
    ("BKGNDLINES", (b"BKGNDLINES", b"BACKGROUNDLINES", b"BL")),
    ("ROTATECOLORS", (b"ROTATECOLORS", b"RC")),
    ("DEFAULTCOLORS", (b"DEFAULTCOLORS", b"DFC")),
    ("PAUSED", (b"PAUSED", b"PAUSE", b"PZ")),
)

FLAG_WORDS = {b"YES": TRUE, b"TRUE": TRUE, b"NO": FALSE, b"FALSE": FALSE}

CR = 13
LF = 10
CTRL_Z = 26
ZERO_BYTE = 0

LONGEST_LINE = 32767
NUMBER_WINDOW = 255  # characters of a value examined, from the first non-blank
SIGNIFICANT_DIGITS = 18

# Blanks skipped before a number, and blanks ignored anywhere inside one.
LEADING_BLANKS = " \t\n"
INNER_BLANKS = " \t\n\r"
DECIMAL_DIGITS = "0123456789"

# A double at or above this magnitude rounds to infinity in single precision
# (it is the midpoint between the largest float and 2**128; the tie goes to
# the even side, which is infinity).  Values of 2**1024 - 2**970 or more do
# not even fit a double; Python's float() gives infinity for them.  Both are
# "Overflow".
SINGLE_OVERFLOW = float(2**128 - 2**103)


class ReaderFailure(Exception):
    """A failure that ends the program with the failure report."""

    def __init__(self, message):
        super().__init__(message)
        self.message = message


# ---------------------------------------------------------------------------
# Single precision


def to_single(value):
    """Round a double to single precision, nearest-even; too large is Overflow."""
    if not math.isfinite(value) or abs(value) >= SINGLE_OVERFLOW:
        raise ReaderFailure(MESSAGE_OVERFLOW)
    return struct.unpack("<f", struct.pack("<f", value))[0]


def single_bits(value):
    return struct.unpack("<I", struct.pack("<f", value))[0]


def single_from_bits(bits):
    return struct.unpack("<f", struct.pack("<I", bits))[0]


# ---------------------------------------------------------------------------
# The record


def default_record():
    """The record after the defaults are set: 15 assigned fields, the rest 0."""
    record = {name: FALSE for name in FIELD_ORDER}
    record.update(
        LON=TRUE, CON=TRUE, BKGNDLINES=TRUE,
        X=0.0, Y=0.0, RADIUS=11.0, COLOR=1.0, PALSTART=0.0,
        DELTAX=1.0, DELTAY=1.0, DELTAC=to_single(0.07), DELTAR=1.0,
        DELTAP=1.0, MAXRAD=75.0, MINRAD=5.0,
    )
    return record


# ---------------------------------------------------------------------------
# Lines of the file


def file_lines(data):
    """Yield the lines of a settings file's bytes, as the reader sees them.

    The file ends at its first Ctrl-Z byte.  A line ends at a carriage
    return, and one line feed directly after that carriage return goes with
    it.  Any other line feed stays in the line, and a carriage return directly
    after such a line feed stays in the line too, without ending it: a file
    with bare line-feed line ends is one single line.

    Choice: zero bytes are removed from the file before anything else, so
    they are invisible to every rule: they neither count toward a line's
    length nor separate a line feed from the carriage return after it (or a
    carriage return from the line feed after it).
    """
    end = data.find(bytes([CTRL_Z]))
    if end >= 0:
        data = data[:end]
    data = data.replace(bytes([ZERO_BYTE]), b"")
    pos = 0
    while pos < len(data):
        line = bytearray()
        while pos < len(data):
            byte = data[pos]
            pos += 1
            if byte == CR and not (line and line[-1] == LF):
                if pos < len(data) and data[pos] == LF:
                    pos += 1
                break
            line.append(byte)
        if len(line) > LONGEST_LINE:
            raise ReaderFailure(MESSAGE_ILLEGAL_FUNCTION_CALL)
        yield bytes(line)


# ---------------------------------------------------------------------------
# Numbers


class _Scanner:
    """Walks a number's text; every look at the next character skips the
    blanks (space, tab, line feed, carriage return) that a number may hold
    anywhere inside it.

    Choice: the blanks are skipped everywhere after the first character: in
    the digits, around the decimal point, between the exponent letter, its
    sign and its digits, between "&" and "H"/"O", around the sign of a prefix
    form, and between a number and a suffix character.  So "1 E - 5" is 1E-5,
    "& H 1F" is 31 and "5 %" is 5 with a "%" suffix.
    """

    def __init__(self, text):
        self.text = text
        self.pos = 0

    def peek(self):
        while self.pos < len(self.text) and self.text[self.pos] in INNER_BLANKS:
            self.pos += 1
        return self.text[self.pos] if self.pos < len(self.text) else ""

    def at(self, chars):
        """Whether the next character is one of chars."""
        char = self.peek()
        return char != "" and char in chars

    def take(self):
        char = self.peek()
        self.pos += 1
        return char


def number_value(value_text):
    """The number a value text reads as, rounded to single precision.

    value_text is the (upper-cased) bytes after the "=".  Raises
    ReaderFailure for Overflow and Type mismatch.
    """
    text = value_text.decode("latin-1")
    start = 0
    while start < len(text) and text[start] in LEADING_BLANKS:
        start += 1
    # Only the first 255 characters from the first non-blank are examined;
    # the text is as if it ended there.
    #
    # Choice: a carriage return is not a leading blank, so it can be that
    # first character (and starts the count); but as the first character of
    # a decimal number it is ignored like any blank inside the number, so
    # "<CR>5" reads as 5.  A prefix form starts only with an "&" as the
    # first character: "<CR>&H10" is a decimal number without digits
    # followed by "&", which reads as 0 (see the suffix rules below).
    text = text[start : start + NUMBER_WINDOW]
    if text.startswith("&"):
        return to_single(_prefix_value(_Scanner(text[1:])))
    return to_single(_decimal_value(_Scanner(text)))


def _prefix_value(scan):
    """Value of "&H" hex, "&O" octal or "&" octal digits after the "&".

    The digits form a 32-bit number; a sign may follow the prefix.  A result
    from 0 to 65535 not followed by "&" is read as a 16-bit two's-complement
    value.  The form has no decimal point and no exponent: a "." or any other
    character that is not a digit of the base just ends it, and the rest of
    the text is ignored ("&H10.5" is 16, "&H1E5" is hexadecimal 1E5).
    """
    base = 8
    if scan.at("H"):
        base = 16
        scan.take()
    elif scan.at("O"):
        scan.take()
    # Choice: after an "&" that is followed by neither "H" nor "O" the form is
    # octal with the prefix "&" alone; a sign may follow it like any prefix
    # ("&-7" is -7), and without digits it reads 0 ("&", "&H", "&8" are 0).
    negative = False
    if scan.at("+-"):
        negative = scan.take() == "-"
    digits = "0123456789ABCDEF"[:base]
    magnitude = 0
    while scan.at(digits):
        magnitude = magnitude * base + digits.index(scan.take())
        # Choice: digits that no longer fit in 32 bits are Overflow at once,
        # while they are read, so Overflow wins over a Type mismatch from a
        # "%" after them.
        if magnitude > 0xFFFFFFFF:
            raise ReaderFailure(MESSAGE_OVERFLOW)
    # Choice: the sign is applied to the 32-bit number (two's complement)
    # before the result is classified: the result is a signed 32-bit value,
    # so &HFFFFFFFF is -1, &H80000000 is -2147483648, &H-FFFF is -65535 (not
    # in 0..65535, so no 16-bit reading) and &H-FFFFFFFF is 1.
    if negative:
        magnitude = -magnitude
    value = (magnitude + 2**31) % 2**32 - 2**31
    suffix = scan.peek()
    if suffix == "&":
        return float(value)
    if 32768 <= value <= 65535:
        value -= 65536
    # Choice: a prefix form takes the "%" rule of an integer: its result
    # (after the 16-bit reading) must lie in -32768..32767, so "&HFFFF%" is
    # -1 and "&H10000%" is a Type mismatch.  "#" and "!" change nothing.
    if suffix == "%" and not -32768 <= value <= 32767:
        raise ReaderFailure(MESSAGE_TYPE_MISMATCH)
    return float(value)


def _decimal_value(scan):
    """Value of the decimal form: sign, digits with one ".", exponent.

    Only the first 18 significant digits count (leading zeros, also those
    just after the point, are not significant); later digits are dropped,
    though those before the point still count as places.  The decimal value
    of the kept digits and the exponent is rounded correctly to double, and
    the caller rounds that to single.  The exponent is exact however many
    digits it has; an exponent letter without digits is exponent 0.
    """
    negative = False
    has_sign = scan.at("+-")
    if has_sign:
        negative = scan.take() == "-"
    significant = ""
    scale = 0  # power of ten of the last kept digit
    any_digit = has_point = has_exponent = False
    while True:
        if scan.at(DECIMAL_DIGITS):
            char = scan.take()
            any_digit = True
            if len(significant) < SIGNIFICANT_DIGITS and (significant or char != "0"):
                significant += char
                if has_point:
                    scale -= 1
            elif significant and not has_point:
                scale += 1  # dropped digit before the point: still a place
            elif not significant and has_point:
                scale -= 1  # leading zero after the point
        elif scan.at(".") and not has_point:
            scan.take()
            has_point = True
        else:
            break
    exponent = 0
    if scan.at("ED"):
        scan.take()
        has_exponent = True
        exponent_negative = False
        if scan.at("+-"):
            exponent_negative = scan.take() == "-"
        while scan.at(DECIMAL_DIGITS):
            exponent = exponent * 10 + int(scan.take())
        if exponent_negative:
            exponent = -exponent
    # Choice: the suffix rules are checked before the value is formed, so a
    # misplaced "%" or "&" is a Type mismatch even when the number is also
    # too large ("1E400%").
    suffix = scan.peek()
    if suffix in ("%", "&"):
        if has_point or has_exponent:
            raise ReaderFailure(MESSAGE_TYPE_MISMATCH)
        # Without digits, exactly the two shapes the rules name are a Type
        # mismatch: a "%" with nothing before it (the value is just "%"), and
        # a sign followed by "&".  Any other number without digits reads 0
        # and takes the suffix like any 0: "-%" and "<CR>&H10" are 0.
        if not any_digit and (has_sign if suffix == "&" else not has_sign):
            raise ReaderFailure(MESSAGE_TYPE_MISMATCH)
        integer = int(significant or "0") * 10**scale
        if negative:
            integer = -integer
        low, high = (-32768, 32767) if suffix == "%" else (-(2**31), 2**31 - 1)
        if not low <= integer <= high:
            raise ReaderFailure(MESSAGE_TYPE_MISMATCH)
        # An integer has no negative zero: "-0%" and "-0&" read as 0.
        return float(integer)
    # "#", "!" or anything else just ends the number.  Choice: a "#" or "!"
    # ends the text, so a "%" after "5#" is never looked at.
    if not any_digit:
        # Choice: no digits reads as +0, whatever the sign ("-" is 0).
        return 0.0
    magnitude = _decimal_to_double(significant, scale + exponent)
    # Choice: the sign applies to the double, so "-0", "-0.0E5" and a
    # negative number too small for single precision give negative zero.
    return -magnitude if negative else magnitude


def _decimal_to_double(significant, power):
    """int(significant) * 10**power, correctly rounded to double (inf if too
    large).  The power may be huge; such values are settled without parsing.
    """
    if not significant:
        return 0.0
    magnitude = len(significant) + power  # value < 10**magnitude
    if magnitude > 400:
        return math.inf
    if magnitude < -400:
        return 0.0
    return float(f"{significant}e{power}")


# ---------------------------------------------------------------------------
# The reader


def read_settings(data):
    """The record after the reader ran over a settings file's bytes.

    Every line with an "=" after its first character has its value converted
    to a number, whether or not its key is known, so a bad number on any such
    line fails the reader.
    """
    record = default_record()
    for line in file_lines(data):
        line = line.upper()  # changes only a-z
        equals = line.find(b"=")
        if equals < 1:  # no "=", or "=" first
            continue
        key, value_text = line[:equals], line[equals + 1 :]
        value = number_value(value_text)
        for field, names in NUMERIC_KEYS:
            if key in names:
                record[field] = value
        if value_text not in FLAG_WORDS:
            continue
        flag = FLAG_WORDS[value_text]
        for field, names in FLAG_KEYS:
            if key in names:
                record[field] = flag
    return record


# ---------------------------------------------------------------------------
# Printing: std::to_chars(char*, char*, float) without a format


def _shortest_digits(value):
    """Shortest decimal digits that read back as the float value (positive).

    Returns (digits, exponent) with value ~ digits[0].digits[1:] * 10**exponent:
    the fewest significant digits whose decimal reads back (rounded to
    nearest single, ties to even) as value; among several of that length the
    one nearest to value, a tie going to the even last digit.
    """
    exact = Fraction(value)
    bits = single_bits(value)
    below = Fraction(single_from_bits(bits - 1))
    above = Fraction(single_from_bits(bits + 1)) if bits < 0x7F7FFFFF else Fraction(2**128)
    low, high = (below + exact) / 2, (exact + above) / 2
    ties_come_here = bits % 2 == 0

    def reads_back(candidate):
        return low < candidate < high or (ties_come_here and candidate in (low, high))

    power = math.floor(math.log10(value))
    while Fraction(10) ** power > exact:
        power -= 1
    while Fraction(10) ** (power + 1) <= exact:
        power += 1
    for count in range(1, 10):
        unit = Fraction(10) ** (power - count + 1)
        scaled = exact / unit
        floor = scaled.numerator // scaled.denominator
        fits = [n for n in {floor, floor + 1} if reads_back(n * unit)]
        if fits:
            best = min(fits, key=lambda n: (abs(n - scaled), n % 2))
            digits = str(best)
            exponent = power + len(digits) - count
            return digits.rstrip("0"), exponent
    raise AssertionError("no round-trip form for %r" % value)


def format_single(value):
    """std::to_chars(float): the shortest round-trip text, fixed or
    scientific, whichever has fewer characters (fixed on a tie).

    Scientific: d.ddde+XX, at least two exponent digits.  Fixed: plain
    digits; when the value is an integer of more places than the shortest
    digits cover, the exact integer is written (123456789 stored as single
    is 123456792 and prints as "123456792"), as the C++ library does.
    """
    sign = "-" if math.copysign(1.0, value) < 0 else ""
    value = abs(value)
    if value == 0:
        return sign + "0"
    digits, exponent = _shortest_digits(value)
    count = len(digits)
    exponent_text = "%+03d" % exponent
    scientific = digits[0] + ("." + digits[1:] if count > 1 else "") + "e" + exponent_text
    if exponent >= 0:
        fixed_length = exponent + 1 if count <= exponent + 1 else count + 1
    else:
        fixed_length = count + 1 - exponent
    if fixed_length > len(scientific):
        return sign + scientific
    if exponent < 0:
        return sign + "0." + "0" * (-exponent - 1) + digits
    if count <= exponent + 1:
        return sign + str(int(value))
    return sign + digits[: exponent + 1] + "." + digits[exponent + 1 :]


def record_text(record):
    return "".join(f"{name}={format_single(record[name])}\n" for name in FIELD_ORDER)


# ---------------------------------------------------------------------------
# Command line


def run(path):
    """Output text and exit status for the settings file at path."""
    try:
        with open(path, "rb") as handle:
            data = handle.read()
    except OSError:
        record = default_record()
        record["ERRFLAG"] = TRUE
        return record_text(record), 0
    try:
        return record_text(read_settings(data)), 0
    except ReaderFailure as failure:
        return f"FAILURE {failure.message}\n", 1


def _values(data):
    """The printed values of a file, as a dict of texts, or the failure."""
    try:
        record = read_settings(data)
    except ReaderFailure as failure:
        return "FAILURE " + failure.message
    return {name: format_single(record[name]) for name in FIELD_ORDER}


# Hand-worked checks: (file bytes, expected changed fields or failure text).
_SELF_TEST_FILES = (
    (b"", {}),
    (b"dx=2\r\nRc=yes\r\n", {"DELTAX": "2", "ROTATECOLORS": "-1"}),
    (b"DX = 2\r\n", {}),
    (b"DX= 2\r\nRC=YES \r\n", {"DELTAX": "2"}),
    (b"DX=\r\nX==5\r\nY=YES\r\n", {"DELTAX": "0"}),
    (b"MR=40\r\nMINR=5\r\n", {"MAXRAD": "40", "MINRAD": "5"}),
    (b"CON=0\r\nLON=1\r\nPON=TRUE\r\nBL=NO\r\n", {"PON": "-1", "BKGNDLINES": "0"}),
    (b"DX=1 000\rDY=-.5E+1\rDC=2d-1\rDP=7E\r", {"DELTAX": "1000", "DELTAY": "-5", "DELTAC": "0.2", "DELTAP": "7"}),
    (b"DX=5\nDY=7\n", {"DELTAX": "5"}),  # one line; value "5\nDY=7": D starts an exponent
    (b"DX=1\n2\r", {"DELTAX": "12"}),
    (b"DX=3\x1aDY=1E99\r", {"DELTAX": "3"}),
    (b"D\x00X=4\r\x00\nDY=\x008\r", {"DELTAX": "4", "DELTAY": "8"}),
    (b"X=&HFFFF\rY=&HFFFF&\rR=&o17\rDX=&17\rDY=&H-10\rDP=&h1e5\r",
     {"X": "-1", "Y": "65535", "RADIUS": "15", "DELTAX": "15", "DELTAY": "-16", "DELTAP": "485"}),
    (b"X=&HFFFFFFFF\rY=&H80000000\r", {"X": "-1", "Y": "-2147483648"}),
    (b"X=123456789\rY=2147483647&\rR=-0\r", {"X": "123456792", "Y": "2147483648", "RADIUS": "-0"}),
    (b"X=1e10\rY=1e-5\rR=3.4028235e38\rDX=1e-46\rDY=-1e-46\r",
     {"X": "1e+10", "Y": "1e-05", "RADIUS": "3.4028235e+38", "DELTAX": "0", "DELTAY": "-0"}),
    (b"X=32767%\rY=-32768%\rR=5#\rDX=5!\rDY=2.5#\r",
     {"X": "32767", "Y": "-32768", "RADIUS": "5", "DELTAX": "5", "DELTAY": "2.5"}),
    (b"X=1234567890123456789\r", {"X": "1.234568e+18"}),
    (b"REM X=1E39\rX=1E39\r", "FAILURE Overflow"),
    (b"NOTAKEY=1E39\r", "FAILURE Overflow"),
    (b"X=340282356779733661637539395458142568448\r", "FAILURE Overflow"),
    (b"X=3.40282356779733661e38\r", "FAILURE Overflow"),  # rounds to the tie in double
    (b"X=1" + b"0" * 310 + b"\r", "FAILURE Overflow"),
    (b"X=&H100000000\r", "FAILURE Overflow"),
    (b"X=32768%\r", "FAILURE Type mismatch"),
    (b"X=1.0%\r", "FAILURE Type mismatch"),
    (b"X=1E2&\r", "FAILURE Type mismatch"),
    (b"X=2147483648&\r", "FAILURE Type mismatch"),
    (b"X=%\r", "FAILURE Type mismatch"),
    (b"X=-&H10\r", "FAILURE Type mismatch"),
    (b"X=\n\r%\r", "FAILURE Type mismatch"),
    (b"X=9\rX=-%\rY=9\rY=\n\r&H10\r", {"X": "0", "Y": "0"}),
    (b"REM" + b"-" * 32764 + b"\rX=5\r", {"X": "5"}),
    (b"X=5\rREM" + b"-" * 32765 + b"\r", "FAILURE Illegal function call"),
    (b"X=1" + b" " * 253 + b"5\rY=1" + b" " * 254 + b"5\r", {"X": "15", "Y": "1"}),
)

# Hand-worked printing checks: (single value, to_chars text).
_SELF_TEST_FLOATS = (
    (0.07, "0.07"), (-1.0, "-1"), (1e10, "1e+10"), (1e-5, "1e-05"), (-0.0, "-0"),
    (123456789.0, "123456792"), (1e-4, "1e-04"), (0.00012345, "0.00012345"),
    (1.0e-45, "1e-45"), (2.0**-149 * 3, "4e-45"), (100.0, "100"), (1e9, "1e+09"),
    (1.2345e15, "1.2345e+15"), (16777217.0, "16777216"), (3.4028234663852886e38, "3.4028235e+38"),
    (12345678.0, "12345678"), (1.5, "1.5"), (0.1, "0.1"),
)


def self_test():
    failures = 0
    defaults = _values(b"")
    for data, changes in _SELF_TEST_FILES:
        expected = changes if isinstance(changes, str) else {**defaults, **changes}
        actual = _values(data)
        if actual != expected:
            failures += 1
            print(f"file {data[:60]!r}: expected {expected}, got {actual}")
    for value, text in _SELF_TEST_FLOATS:
        actual = format_single(to_single(value))
        if actual != text:
            failures += 1
            print(f"value {value!r}: expected {text}, got {actual}")
    print("self-test " + ("failed" if failures else "passed"))
    return 1 if failures else 0


def main(argv):
    if len(argv) != 2:
        print("usage: settings_model.py FILE | --self-test", file=sys.stderr)
        return 2
    if argv[1] == "--self-test":
        return self_test()
    text, status = run(argv[1])
    sys.stdout.write(text)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
