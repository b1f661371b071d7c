"""Self-checks of the animation's reference model on hand-worked cases."""

import math
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import animation_model as m  # noqa: E402


def lit(display):
    """Set of (x, y, attribute) of every non-zero pixel."""
    return {(i % m.WIDTH, i // m.WIDTH, v) for i, v in enumerate(display.screen) if v}


def blank_display():
    display = m.Display()
    display.enter_mode()
    return display


class Numbers(unittest.TestCase):
    def test_conversions_round_ties_to_even_and_check_range(self):
        cases = [(0.5, 0), (1.5, 2), (2.5, 2), (-2.5, -2), (-0.5, 0), (32767.4, 32767), (-32768.5, -32768)]
        for value, expected in cases:
            with self.subTest(value=value):
                self.assertEqual(m.to_int16(value), expected)
        for value in (32767.5, -32768.6, 1e6):
            with self.subTest(value=value), self.assertRaises(m.Failure) as failure:
                m.to_int16(value)
            self.assertEqual(failure.exception.message, "Overflow")
        self.assertEqual(m.to_int32(2147483647.0), 2147483647)
        with self.assertRaises(m.Failure):
            m.to_int32(2147483648.0)

    def test_coordinates_keep_their_low_16_bits(self):
        for value, expected in [(32767.0, 32767), (32768.0, -32768), (65541.0, 5), (-65536.5, 0), (-32769.0, 32767)]:
            with self.subTest(value=value):
                self.assertEqual(m.coordinate(value), expected)

    def test_store_rounds_to_single_and_overflows_past_its_range(self):
        self.assertEqual(m.single(1.0 + 2**-24), 1.0)  # tie goes to even
        self.assertEqual(m.single(1.0 + 3 * 2**-24), 1.0 + 2**-22)
        largest, halfway = 2.0**128 - 2.0**104, 2.0**128 - 2.0**103
        self.assertEqual(m.single(math.nextafter(halfway, 0)), largest)
        for value in (halfway, -halfway, 1e39):
            with self.subTest(value=value), self.assertRaises(m.Failure):
                m.single(value)


class Circle(unittest.TestCase):
    # Offsets from the centre, worked by hand with v(t) = (213t + 128) div 256:
    # v(0) = 0, v(1) = 1, v(2) = 2, v(3) = 2.
    SHAPES = {
        0: {(0, 0)},
        1: {(0, 1), (0, -1), (1, 0), (-1, 0)},
        2: {(0, 2), (0, -2), (2, 0), (-2, 0), (1, 2), (-1, 2), (1, -2), (-1, -2),
            (2, 1), (-2, 1), (2, -1), (-2, -1)},
        3: {(0, 2), (0, -2), (3, 0), (-3, 0), (1, 2), (-1, 2), (1, -2), (-1, -2),
            (3, 1), (-3, 1), (3, -1), (-3, -1), (2, 2), (-2, 2), (2, -2), (-2, -2)},
    }

    def test_small_radii_pixel_sets(self):
        for radius, offsets in self.SHAPES.items():
            with self.subTest(radius=radius):
                display = blank_display()
                display.circle(50.0, 40.0, float(radius), 7)
                self.assertEqual(lit(display), {(50 + dx, 40 + dy, 7) for dx, dy in offsets})

    def test_clipped_at_the_border(self):
        display = blank_display()
        display.circle(0.0, 0.0, 2.0, 7)
        expected = {(dx, dy, 7) for dx, dy in self.SHAPES[2] if dx >= 0 and dy >= 0}
        self.assertEqual(lit(display), expected)

    def test_checks_in_order_and_draw_nothing_on_failure(self):
        cases = [
            # x, y, r, c, message
            (1e10, 0.0, -1.0, -5, "Overflow"),  # centre converted first
            (10.0, 10.0, -0.3, -5, "Illegal function call"),  # negative radius
            (10.0, 10.0, 32767.5, -5, "Overflow"),  # radius above 32767
            (10.0, 10.0, 3e9, 5, "Overflow"),  # radius beyond 32 bits
            (10.0, 10.0, 3.0, -2, "Illegal function call"),  # colour below -1
        ]
        for x, y, r, c, message in cases:
            with self.subTest(r=r, c=c):
                display = blank_display()
                with self.assertRaises(m.Failure) as failure:
                    display.circle(x, y, r, c)
                self.assertEqual(failure.exception.message, message)
                self.assertEqual(lit(display), set())


class Colours(unittest.TestCase):
    def test_minus_one_and_low_eight_bits(self):
        cases = [
            # colour, point, line, circle
            (-1, 255, 15, 15),
            (-2, 254, 254, None),
            (256, 0, 0, 0),
            (576, 64, 64, 64),
            (7, 7, 7, 7),
        ]
        for colour, point, line, circle in cases:
            with self.subTest(colour=colour):
                display = blank_display()
                display.point(1.0, 1.0, colour)
                display.line(3.0, 1.0, 3.0, 1.0, colour)
                self.assertEqual(display.screen[1 * 320 + 1], point)
                self.assertEqual(display.screen[1 * 320 + 3], line)
                if circle is not None:
                    display.circle(5.0, 1.0, 0.0, colour)
                    self.assertEqual(display.screen[1 * 320 + 5], circle)

    def test_palette_load_checks_the_window_and_every_value_first(self):
        good = [0] * 577
        cases = [
            (good, -1, "Subscript out of range"),
            (good, 578, "Subscript out of range"),
            (good, 577, "Illegal function call"),
            (good, 322, "Illegal function call"),
            ([0] * 255 + [64], 0, "Illegal function call"),  # red bit 6
            ([0] * 255 + [-2], 0, "Illegal function call"),
        ]
        for table, k, message in cases:
            with self.subTest(k=k, last=table[-1]):
                display = blank_display()
                before = list(display.palette)
                with self.assertRaises(m.Failure) as failure:
                    display.load_palette(table, k)
                self.assertEqual(failure.exception.message, message)
                self.assertEqual(display.palette, before)

    def test_minus_one_leaves_a_register_unchanged(self):
        display = blank_display()
        display.load_palette([-1] + [63 + 256 * 1 + 65536 * 2] * 255, 0)
        self.assertEqual(display.palette[0], (0, 0, 0))
        self.assertEqual(display.palette[9], (63, 1, 2))

    def test_default_palette_landmarks(self):
        palette = m.default_palette()
        self.assertEqual(palette[6], (42, 21, 0))
        self.assertEqual(palette[31], (63, 63, 63))
        self.assertEqual(palette[32], (0, 0, 63))
        self.assertEqual(palette[44], (63, 63, 0))
        self.assertEqual(palette[87], (63, 45, 49))
        self.assertEqual(palette[247], (11, 12, 16))
        self.assertEqual(palette[248:], [(0, 0, 0)] * 8)

    def test_built_table_ramps(self):
        settings = m.Settings()
        settings.COLORLIMIT = 0.0  # rotation on: the extended table is built
        display = blank_display()
        animation = m.Animation(settings, display)
        animation.build_and_load_table()
        self.assertEqual(settings.COLORLIMIT, 576)
        table = animation.paltable
        self.assertTrue(all(table[k + 256] == table[k] for k in range(1, 321)))
        expected = {0: (0, 0, 0), 1: (0, 0, 0), 64: (63, 0, 0), 65: (63, 63, 0), 128: (0, 0, 0),
                    192: (0, 63, 0), 193: (0, 0, 63), 255: (0, 0, 1)}
        for attribute, rgb in expected.items():
            self.assertEqual(display.palette[attribute], rgb, attribute)

    def test_rotation_wrap_test_uses_the_unstored_sum(self):
        # 256 + 2**-50 is above 256 at a 64-bit significand though it stores as 256.
        settings = m.Settings()
        settings.PALSTART, settings.DELTAP = 256.0, 2.0**-50
        animation = m.Animation(settings, blank_display())
        animation.rotation_step()
        self.assertEqual(settings.PALSTART, 2.0**-50)


def run_model(args):
    with tempfile.TemporaryDirectory() as tmp:
        raw, report = os.path.join(tmp, "out.raw"), os.path.join(tmp, "out.txt")
        self_args = args + ["--raw", raw, "--report", report]
        assert m.main(self_args) == 0
        with open(raw, "rb") as f:
            data = f.read()
        with open(report) as f:
            return data, f.read()


def sets(**fields):
    return [arg for name, value in fields.items() for arg in ("--set", f"{name}={value}")]


class Driver(unittest.TestCase):
    # Only the point, moving diagonally from (0, 0): frame n lights (n, n).
    POINT_ONLY = sets(CON=0, LON=0, PON=-1, BKGNDLINES=0)

    def frames_drawn(self, extra):
        data, report = run_model(self.POINT_ONLY + extra)
        self.assertEqual(report, "")
        return sum(1 for n in range(1, 200) if data[n * 320 + n])

    def test_keyboard_control(self):
        cases = [
            ([], 5, 5),
            (["--keys", "tab@2"], 5, 2),  # paused after frame 2 until Space
            (["--keys", "tab@2,tab@4"], 5, 3),
            (["--keys", "tab@2,tab@2"], 4, 3),  # buffered: one keystroke per poll
            (["--keys", "tab@3,tab@3"], 3, 4),  # the ending Space queues behind them
            (["--keys", "a@1,space@2"], 9, 2),
            (sets(PAUSED=5), 9, 1),  # one frame, then the paused poll
        ]
        for extra, frames, expected in cases:
            with self.subTest(extra=extra, frames=frames):
                self.assertEqual(self.frames_drawn(extra + ["--frames", str(frames)]), expected)

    def test_bar_ends_round_separately(self):
        # After one frame X = 10, RADIUS = 11: ends 4.5 and 15.5 become 4 and 16.
        data, _ = run_model(sets(X=9, Y=49, RADIUS=10, CON=0, BKGNDLINES=0) + ["--frames", "1"])
        row = data[50 * 320:51 * 320]
        self.assertEqual([x for x in range(320) if row[x]], list(range(4, 17)))

    def test_background_lines_wrap_attributes(self):
        data, _ = run_model(sets(CON=0, LON=0) + ["--frames", "1"])
        self.assertEqual(data[199 * 320 + 255], 255)
        self.assertEqual(data[199 * 320 + 256], 0)
        self.assertEqual(data[199 * 320 + 319], 63)

    def test_failures_end_the_run_with_the_screen_as_it_stood(self):
        cases = [
            # The radius falls below 0 in frame 2: its bar is drawn, its circle fails.
            (sets(X=100, Y=100, DELTAX=0, RADIUS=1, DELTAR=-1, MINRAD=-10, BKGNDLINES=0),
             "Illegal function call", [(100, 101), (100, 102)]),
            (sets(ROTATECOLORS=-1, DELTAP=-1), "Subscript out of range", []),
            (sets(ROTATECOLORS=-1, DELTAP=322), "Illegal function call", []),
            (sets(DELTAC=40000), "Overflow", []),
            (sets(X=1e10), "Overflow", []),
        ]
        for fields, message, pixels in cases:
            with self.subTest(fields=fields):
                data, report = run_model(fields)
                self.assertEqual(report, message)
                self.assertEqual(len(data), 64000 + 768)
                for x, y in pixels:
                    self.assertEqual(data[y * 320 + x], 1)


if __name__ == "__main__":
    unittest.main()
