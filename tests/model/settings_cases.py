#!/usr/bin/env python3
"""Random but reproducible settings files for checking the settings reader.

    python3 settings_cases.py OUTDIR COUNT SEED

writes OUTDIR/case-0000.txt ... case-(COUNT-1).txt.  Case i depends only on
SEED and i, so a failing case can be rebuilt alone with the same SEED.

Most files read cleanly; some hold a line that fails the reader (Overflow,
Type mismatch, Illegal function call), sometimes hidden behind a Ctrl-Z
where it must not be read.  The lines aim at the reader's rules: key aliases
in mixed case, blanks around keys and values, flag words, every number form
and suffix, the precision and overflow limits, the 255-character window,
all kinds of line ends, zero bytes and Ctrl-Z.  The expected outcome of a
file is whatever settings_model.py says; nothing here predicts it.
"""

import math
import os
import random
import sys
from fractions import Fraction

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import settings_model as model  # noqa: E402  (needs the path above)

NUMERIC_NAMES = [name.decode() for _, names in model.NUMERIC_KEYS for name in names]
FLAG_NAMES = [name.decode() for _, names in model.FLAG_KEYS for name in names]
UNKNOWN_NAMES = ["REM", "COMMENT", "X2", "DELTA", "RADII", "COLOR", "COLORLIMIT", "ON", "D X", "KEY"]
FLAG_WORDS = ["YES", "TRUE", "NO", "FALSE"]
FLAG_NEAR_MISSES = ["Y", "T", "N", "F", "YESS", "ON", "OFF", "1", "0", "-1", ""]
PROSE = ["settings for a slow figure", "REM all defaults below", "****", "DX 5", "[figure]"]

FLOAT_MAX = Fraction(2**128 - 2**104)
SINGLE_LIMIT = Fraction(2**128 - 2**103)  # from here on: Overflow
DOUBLE_LIMIT = Fraction(2**1024 - 2**970)  # from here on not even a double
DOUBLE_MAX = Fraction(2**1024 - 2**971)


# ---------------------------------------------------------------------------
# Small text helpers


def mixed_case(rng, text):
    """text with each letter in a random case (the reader upper-cases lines)."""
    return "".join(c.lower() if rng.random() < 0.5 else c for c in text)


def sprinkle_blanks(rng, text):
    """Blanks inside a number are ignored: insert some after its first
    character.  A carriage return only goes in after a line feed, since a
    carriage return anywhere else ends the line."""
    if len(text) < 2 or rng.random() < 0.6:
        return text
    pieces = list(text)
    for _ in range(rng.randint(1, 3)):
        spot = rng.randint(1, len(pieces))
        pieces.insert(spot, rng.choice([" ", " ", "  ", "\t", "\t", "\n", "\n\r"]))
    return "".join(pieces)


def leading_blanks(rng):
    """Blanks before a number are skipped (a lone CR would end the line, so
    a CR only comes after a line feed)."""
    return rng.choice(["", "", "", "", "", " ", "  ", "\t", " \t ", "\n", "\n\r"])


def digits_at(value, count, rounding):
    """A positive Fraction at count significant digits, rounded "floor",
    "ceil" or "nearest": (digit string, exponent of the first digit)."""
    power = 0
    while Fraction(10) ** power > value:
        power -= 1
    while Fraction(10) ** (power + 1) <= value:
        power += 1
    scaled = value / Fraction(10) ** (power - count + 1)
    whole = scaled.numerator // scaled.denominator
    if rounding == "ceil" and whole != scaled:
        whole += 1
    elif rounding == "nearest" and scaled - whole >= Fraction(1, 2):
        whole += 1
    digits = str(whole)
    return digits, power + len(digits) - count


def exponent_letter(rng):
    return rng.choice("EeDd")


def written(rng, digits, first_power, sign=""):
    """Digits with the power of ten of the first one, as decimal text:
    either scientific (E or D, either case) or positional."""
    if rng.random() < 0.5 or not -30 <= first_power <= 40:
        exponent_sign = "-" if first_power < 0 else rng.choice(["", "+"])
        exponent_zeros = rng.choice(["", "", "", "0", "000"])
        exponent = exponent_letter(rng) + exponent_sign + exponent_zeros + str(abs(first_power))
        return sign + digits[0] + "." + digits[1:] + exponent
    if first_power < 0:
        return sign + "0." + "0" * (-first_power - 1) + digits
    if first_power + 1 >= len(digits):
        return sign + digits + "0" * (first_power + 1 - len(digits))
    return sign + digits[: first_power + 1] + "." + digits[first_power + 1 :]


def random_single(rng, low_power=-30, high_power=30):
    """A random positive normal single between 10**low_power and 10**high_power."""
    while True:
        bits = rng.randrange(0x00800000, 0x7F7FFFFF)
        value = model.single_from_bits(bits)
        if 10.0**low_power <= value <= 10.0**high_power:
            return bits


# ---------------------------------------------------------------------------
# Numbers that read cleanly


def plain_integer(rng):
    sign = rng.choice(["", "", "-", "+"])
    zeros = rng.choice(["", "", "0", "000"])
    return sign + zeros + str(rng.choice([0, 1, 2, 5, 11, 40, 75, 255, 319, 1000, rng.randrange(100000)]))


def plain_decimal(rng):
    sign = rng.choice(["", "-", "+"])
    whole = rng.choice(["", "0", "1", "12", "003", str(rng.randrange(1000))])
    fraction = rng.choice(["", "5", "07", "25", "001", str(rng.randrange(10**6))])
    return sign + whole + "." + fraction if whole or fraction else sign + "0.5"


def with_exponent(rng):
    """Mantissa and exponent with E or D in either case, with or without a
    sign and digits (a letter without digits is exponent 0)."""
    mantissa = rng.choice([plain_integer(rng), plain_decimal(rng), "1", "7", ".5", "0"])
    sign = rng.choice(["", "+", "-"])
    digits = rng.choice(["", "", "0", "1", "2", "5", "05", "10", "38", str(rng.randrange(40))])
    return mantissa + exponent_letter(rng) + sign + digits


def many_digits(rng):
    """18, 19 or 30 significant digits, maybe after leading zeros: only the
    first 18 count, later ones are dropped without rounding."""
    count = rng.choice([17, 18, 18, 19, 19, 20, 30, 40])
    digits = str(rng.randrange(1, 10)) + "".join(rng.choice("0123456789") for _ in range(count - 1))
    if rng.random() < 0.3:
        digits = digits[:18] + "9" * (count - 18) if count > 18 else digits
    zeros = rng.choice(["", "0", "0000"])
    point = rng.randrange(count + 1)
    text = zeros + digits[:point] + "." + digits[point:] if rng.random() < 0.7 else zeros + digits
    if rng.random() < 0.3:
        text += exponent_letter(rng) + str(rng.randrange(-40, 20))
    return rng.choice(["", "-", "+"]) + text


def long_exponent(rng):
    """Exponent digits never overflow, however many there are."""
    digits = "".join(rng.choice("0123456789") for _ in range(rng.randint(20, 60)))
    mantissa = rng.choice(["0", "0.0", "-0", "1", "2.5"])
    if mantissa in ("0", "0.0", "-0"):
        return mantissa + exponent_letter(rng) + rng.choice(["", "+", "-"]) + digits
    return mantissa + exponent_letter(rng) + "-" + digits


def double_rounding_trap(rng):
    """A decimal within half a double step of the midpoint between two
    singles.  Rounded first to double it lands on the midpoint, and the tie
    then goes to the even single: not always where rounding the decimal
    straight to single would go."""
    bits = random_single(rng)
    below = Fraction(model.single_from_bits(bits))
    above = Fraction(model.single_from_bits(bits + 1))
    midpoint = (below + above) / 2
    rounding = "ceil" if bits % 2 == 0 else "floor"
    digits, power = digits_at(midpoint, 18, rounding)
    return written(rng, digits, power, rng.choice(["", "-"]))


def truncation_trap(rng):
    """30 digits of a decimal just above the midpoint between two doubles,
    one of which is the midpoint of two singles.  All 30 digits would give
    that midpoint and then the even single; the first 18 digits alone give
    the double below it and so the lower single."""
    bits = random_single(rng, -20, 20)
    if bits % 2 == 0:
        bits += 1
    low = Fraction(model.single_from_bits(bits))
    midpoint = (low + Fraction(model.single_from_bits(bits + 1))) / 2
    _, binary_exponent = math.frexp(float(midpoint))  # midpoint is a double
    step = Fraction(2) ** (binary_exponent - 53)  # between doubles near it
    double_midpoint = midpoint - step / 2
    digits, power = digits_at(double_midpoint, 30, "ceil")
    return written(rng, digits, power)


def near_single_limit(rng):
    """Around the largest single and the first value that is Overflow."""
    choice = rng.choice(["max", "max", "below-limit", "close-below", "digits17"])
    if choice == "max":
        digits, power = digits_at(FLOAT_MAX, rng.choice([8, 9, 12, 39]), "nearest")
    elif choice == "below-limit":
        digits, power = digits_at(SINGLE_LIMIT - 2**90, 39, "floor")
    elif choice == "close-below":
        digits, power = "3402823567797336", 38
    else:
        digits, power = "34028235", 38
    return written(rng, digits, power, rng.choice(["", "-"]))


def tiny(rng):
    """Subnormal singles, values that round to the smallest one or to zero;
    a negative one too small for single precision reads as negative zero."""
    value = rng.choice([Fraction(2) ** -149, Fraction(2) ** -150, Fraction(3, 2) * Fraction(2) ** -150,
                        Fraction(2) ** -126, Fraction(2) ** -127 * 3, Fraction(1, 10**50)])
    digits, power = digits_at(value, rng.choice([1, 2, 9, 20]), rng.choice(["floor", "ceil", "nearest"]))
    return written(rng, digits, power, rng.choice(["", "-"]))


def prefix_form(rng, fits=True):
    """&H hex, &O octal or & octal, with a sign after the prefix; 0..65535
    reads as 16 bits unless an "&" follows."""
    kind = rng.choice(["H", "O", ""])
    base = {"H": 16, "O": 8, "": 8}[kind]
    value = rng.choice([0, 1, 7, 255, 32767, 32768, 65535, 65536, 2**31 - 1, 2**31, 2**32 - 1,
                        rng.randrange(65536), rng.randrange(2**32)])
    if not fits:
        value = rng.choice([2**32, 2**32 + 1, 2**36, rng.randrange(2**32, 2**40)])
    digits = format(value, "x" if base == 16 else "o")
    if kind == "" and digits[0] in "89":  # "&" alone needs an octal digit next
        digits = "0" + digits
    digits = rng.choice(["", "0", "000000000"]) + digits if rng.random() < 0.2 else digits
    sign = rng.choice(["", "", "", "-", "+"])
    suffix = rng.choice(["", "", "", "&", "#", "!", ".5", "%", " &", "E5"])
    if suffix == "%" and not fits:
        suffix = ""
    return "&" + mixed_case(rng, kind) + sign + mixed_case(rng, digits) + suffix


def suffixed(rng):
    """Integers with "%" or "&" in range, and "#" or "!" after anything."""
    choice = rng.choice(["%", "&", "#!", "-0"])
    if choice == "%":
        return str(rng.choice([0, 1, -1, 32767, -32768, rng.randrange(-32768, 32768)])) + rng.choice(["%", " %"])
    if choice == "&":
        return str(rng.choice([2**31 - 1, -(2**31), 65536, rng.randrange(-(2**31), 2**31)])) + "&"
    if choice == "-0":
        return rng.choice(["-0%", "-0&", "-0#", "-0", "-0.0", "-0E5"])
    return rng.choice([plain_decimal(rng), with_exponent(rng), plain_integer(rng)]) + rng.choice("#!") + rng.choice(["", "%", "&", "5"])


def without_digits(rng):
    """No digits reads as 0."""
    return rng.choice(["", "YES", "NO", "-", "+", ".", "-.", "E5", "D", "abc", "=5", "&", "&H", "&o", "&8",
                       "\n\r5", "\n\r&H10", "-%", "+ %"])


def with_trailing_text(rng):
    """The number ends at the first character that does not fit."""
    return rng.choice([plain_integer(rng), plain_decimal(rng)]) + rng.choice(
        [" apples", "abc", "-3", "+1", ".5.5", "E+-3", "e5.5", " px", ",7", "=3", "$"])


def window_edge(rng):
    """Only 255 characters from the first non-blank are examined: put a
    digit, an exponent or a suffix just inside or just outside."""
    head, filler = rng.choice([("1", " "), ("-7", "\t"), ("2.5", " "), ("0.", "0")])
    tail = rng.choice(["5", "E3", "E-3", "#", "%", ".5%"])
    length = rng.choice([254, 255, 256]) - len(head) - len(tail) + 1
    return rng.choice(["", "   "]) + head + filler * length + tail


CLEAN_NUMBERS = [
    (plain_integer, 6), (plain_decimal, 5), (with_exponent, 5), (many_digits, 4), (long_exponent, 1),
    (double_rounding_trap, 3), (truncation_trap, 3), (near_single_limit, 2), (tiny, 2),
    (prefix_form, 5), (suffixed, 4), (without_digits, 2), (with_trailing_text, 3), (window_edge, 1),
]


def clean_number(rng):
    makers, weights = zip(*CLEAN_NUMBERS)
    text = rng.choices(makers, weights)[0](rng)
    return leading_blanks(rng) + sprinkle_blanks(rng, mixed_case(rng, text))


# ---------------------------------------------------------------------------
# Numbers that fail the reader


def overflowing(rng):
    """Beyond the single range (Overflow), around both limits."""
    choice = rng.choice(["limit", "limit18", "double", "double-max", "big", "exp", "prefix"])
    if choice == "limit":
        digits, power = digits_at(SINGLE_LIMIT, rng.choice([17, 18, 39, 60]), rng.choice(["ceil", "nearest"]))
    elif choice == "limit18":
        digits, power = "340282356779733661", 38  # lands on the tie in double
    elif choice == "double":
        digits, power = digits_at(DOUBLE_LIMIT, rng.choice([17, 18, 60]), "ceil")
    elif choice == "double-max":
        digits, power = digits_at(DOUBLE_MAX, rng.choice([17, 60]), "nearest")
    elif choice == "big":
        return rng.choice(["1E39", "-4e38", "1d40", "1" + "0" * 39, "99999999999999999999999999999999999999999"])
    elif choice == "exp":
        return rng.choice(["1E", "2.5D", "-1e+"]) + "9" * rng.randint(20, 60)
    else:
        return prefix_form(rng, fits=False)
    return written(rng, digits, power, rng.choice(["", "-"]))


def mismatched(rng):
    """A "%" or "&" where it does not belong (Type mismatch)."""
    return rng.choice([
        "32768%", "-32769%", "100000%", "1.5%", "1.%", ".5%", "1E2%", "1e%", "1D+%", "2147483648&", "-2147483649&",
        "1.5&", "1E3&", "%", " %", "%5", "\n\r%", "-&H10", "+&7", "- &HFF", "-&", "&H10000%", "&HFFFF0000%",
        "1" + "0" * 40 + "%",
    ])


def failing_number(rng):
    text = overflowing(rng) if rng.random() < 0.55 else mismatched(rng)
    return leading_blanks(rng) + sprinkle_blanks(rng, mixed_case(rng, text))


# ---------------------------------------------------------------------------
# Lines


def numeric_line(rng, value):
    return mixed_case(rng, rng.choice(NUMERIC_NAMES)) + "=" + value


def flag_line(rng):
    """Flags take only YES, TRUE, NO, FALSE exactly; a trailing blank or a
    number leaves the flag alone."""
    word = rng.choice(FLAG_WORDS) if rng.random() < 0.75 else rng.choice(FLAG_NEAR_MISSES)
    word = mixed_case(rng, word)
    if rng.random() < 0.15:
        word = rng.choice([word + " ", " " + word, word + "\t"])
    return mixed_case(rng, rng.choice(FLAG_NAMES)) + "=" + word


def blank_around_key_line(rng, value):
    """A blank before or after the key makes it match nothing."""
    name = mixed_case(rng, rng.choice(NUMERIC_NAMES + FLAG_NAMES))
    return rng.choice([" " + name, name + " ", "\t" + name]) + rng.choice(["=", "= "]) + value


def radius_pair_line(rng, value):
    """MR sets both MAXRAD and MINRAD."""
    return mixed_case(rng, "MR") + "=" + value


def odd_line(rng, value):
    """Lines that set nothing: no "=", "=" first, unknown keys (whose value
    is still read as a number), "==", empty lines."""
    return rng.choice([
        rng.choice(PROSE),
        "=" + value,
        "==" + value,
        mixed_case(rng, rng.choice(UNKNOWN_NAMES)) + "=" + value,
        mixed_case(rng, rng.choice(NUMERIC_NAMES)) + "==" + value,
        "",
    ])


def setting_line(rng):
    choice = rng.choices(["numeric", "flag", "blank-key", "mr", "odd"], [10, 8, 1, 1, 3])[0]
    if choice == "flag":
        return flag_line(rng)
    maker = {"numeric": numeric_line, "blank-key": blank_around_key_line, "mr": radius_pair_line,
             "odd": odd_line}[choice]
    return maker(rng, clean_number(rng))


def failing_line(rng):
    """A line that fails: a bad number on any line with a key, or a line
    longer than 32,767 characters."""
    if rng.random() < 0.12:
        return "REM " + "-" * rng.choice([32764, 32765, 32800])
    key = rng.choice([rng.choice(NUMERIC_NAMES), rng.choice(FLAG_NAMES), rng.choice(UNKNOWN_NAMES)])
    return mixed_case(rng, key) + "=" + failing_number(rng)


def longest_line(rng):
    """A line of exactly 32,767 characters still reads."""
    head = mixed_case(rng, "DX") + "=" + clean_number(rng)
    return head + " " * max(0, 32767 - len(head))


# ---------------------------------------------------------------------------
# Files


LINE_END_STYLES = ["crlf", "crlf", "crlf", "cr", "mixed", "mixed", "lf"]


def line_end(rng, style):
    """CR LF, bare CR, bare LF (which does not end a line), LF CR (the CR
    then stays in the line too) and CR CR (an empty line)."""
    if style == "mixed":
        return rng.choice(["\r\n", "\r\n", "\r", "\n", "\n\r", "\r\r", "\r\n\r\n", "\n\r\n"])
    return {"crlf": "\r\n", "cr": "\r", "lf": "\n"}[style]


def file_text(rng):
    style = rng.choice(LINE_END_STYLES)
    lines = [setting_line(rng) for _ in range(rng.choice([0, 1, 2, 3, 5, 8, 12, 20]))]
    if rng.random() < 0.03:
        lines.insert(rng.randint(0, len(lines)), longest_line(rng))
    fails = rng.random() < 0.15
    if fails:
        lines.insert(rng.randint(0, len(lines)), failing_line(rng))
    text = "".join(line + line_end(rng, style) for line in lines)
    if rng.random() < 0.2:
        text = text.rstrip("\r\n")  # the end of the file ends the last line
    if rng.random() < 0.12:
        hidden = [failing_line(rng) if rng.random() < 0.5 else setting_line(rng) for _ in range(rng.randint(1, 3))]
        text += "\x1a" + "".join(line + "\r\n" for line in hidden)
    return text.encode("latin-1")


def with_zero_bytes(rng, data):
    """Zero bytes are dropped wherever they are."""
    if not data or rng.random() < 0.9:
        return data
    pieces = bytearray(data)
    for _ in range(rng.randint(1, 6)):
        pieces.insert(rng.randint(0, len(pieces)), 0)
    return bytes(pieces)


def settings_file(seed, index):
    rng = random.Random(f"velmora-settings:{seed}:{index}")
    return with_zero_bytes(rng, file_text(rng))


def main(argv):
    if len(argv) != 4:
        print("usage: settings_cases.py OUTDIR COUNT SEED", file=sys.stderr)
        return 2
    outdir, count, seed = argv[1], int(argv[2]), int(argv[3])
    os.makedirs(outdir, exist_ok=True)
    for index in range(count):
        with open(os.path.join(outdir, f"case-{index:04d}.txt"), "wb") as handle:
            handle.write(settings_file(seed, index))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
