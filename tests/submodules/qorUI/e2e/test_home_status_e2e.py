"""End to end: Home's status table (Home 15) is wider than the display and
scrolls in its strip. qorkernel runs on a simulated board with the simulated
controller; taps lead from the welcome screen over Home and its components
page to the status table, whose right arrow then moves the strip a step per
tap until the table's right edge meets the display's, where the arrow shows
its disabled face.

Every wait is bounded (150 s in all); socat and the peers end by their ids."""

import time
import unittest

from panel_session import POLL_INTERVAL, PanelSession, hub_target, nav_target

OVERALL_LIMIT = 150.0  # bounds a failing run; a passing one takes a fraction
INK = 160  # a channel below this is text (black, or the red of a warm supply air)
FIRST_TARGET = hub_target(1)  # Home 14 (Home 15 from there: nav_target(1))
BAR_MIDDLE = (240, 236, 384, 268)  # empty on Home 14 (its name ends left of it), arrows on 15
LEFT_ARROW = (144, 232, 192, 272)
RIGHT_ARROW = (288, 232, 336, 272)
RIGHT_ARROW_TAP = (312, 252)
STRIP_ROWS = (8, 216)  # the table's four rows, above the navigation bar
STEP = 120  # the arrows' step
END_SHIFT = 320  # the table is 800 pixels wide
MAX_TAPS = 5


def face(image, box):
    """The colours of a button's face with their counts."""
    counts = {}
    for pixel in image.crop(box).getdata():
        counts[pixel] = counts.get(pixel, 0) + 1
    return counts


def disabled_look(disabled, enabled):
    """The colour that only the disabled face shows (its frame), with its count."""
    own = [colour for colour in disabled if colour not in enabled]
    if not own:
        return None
    frame = max(own, key=disabled.get)
    return frame, disabled[frame]


def looks_disabled(image, box, look):
    frame, count = look
    return face(image, box).get(frame, 0) >= count * 9 // 10


def ink_columns(image):
    """Per column of the display, the number of text pixels in the table."""
    top, bottom = STRIP_ROWS
    return [sum(1 for y in range(top, bottom) if min(image.getpixel((x, y))) < INK)
            for x in range(image.width)]


def shift_of(start, now):
    """How far the table moved left since start: the offset whose columns
    match best (the live values change a few digits only)."""
    def mismatch(d):
        overlap = len(now) - d
        return sum(abs(now[x] - start[x + d]) for x in range(overlap)) / overlap
    return min(range(0, END_SHIFT + STEP), key=mismatch)


class StatusTableScrolls(unittest.TestCase):
    def setUp(self):
        self.panel = PanelSession(OVERALL_LIMIT)
        self.panel.start()
        self.screen = self.panel.screen
        self.tap = self.panel.tap

    def tearDown(self):
        self.panel.close()

    def wait_for(self, end, condition):
        """The first screen for which condition holds; None after end."""
        while time.monotonic() < end and self.panel.running():
            image = self.screen()
            if image is not None and condition(image):
                return image
            time.sleep(POLL_INTERVAL)
        return None

    @staticmethod
    def bar_middle_empty(image):
        return len(face(image, BAR_MIDDLE)) == 1

    def open_status_table(self, end):
        self.panel.enter_home()
        self.tap(*FIRST_TARGET)
        self.assertIsNotNone(self.wait_for(end, self.bar_middle_empty), "Home's components")
        self.tap(*FIRST_TARGET)
        table = self.wait_for(end, lambda image: not self.bar_middle_empty(image))
        self.assertIsNotNone(table, "the status table")
        return self.settled(end)

    def settled(self, end):
        """The screen a poll later, once a change has been drawn whole."""
        time.sleep(POLL_INTERVAL)
        image = self.wait_for(end, lambda image: True)
        self.assertIsNotNone(image, "the screen")
        return image

    def test_right_arrow_scrolls_the_table_to_its_end_stop(self):
        end = time.monotonic() + OVERALL_LIMIT
        table = self.open_status_table(end)
        # At the start the left arrow is at its end stop, the right one is not.
        look = disabled_look(face(table, LEFT_ARROW), face(table, RIGHT_ARROW))
        self.assertIsNotNone(look, "the arrows' faces differ")
        start = ink_columns(table)
        shifts = []
        for _ in range(MAX_TAPS):
            if looks_disabled(table, RIGHT_ARROW, look):
                break
            self.tap(*RIGHT_ARROW_TAP)
            before = shifts[-1] if shifts else 0
            table = self.wait_for(end, lambda image: shift_of(start, ink_columns(image)) != before)
            self.assertIsNotNone(table, "the strip moves after tap %d" % (len(shifts) + 1))
            table = self.settled(end)  # the arrows' faces follow the move
            shifts.append(shift_of(start, ink_columns(table)))
        self.assertTrue(self.panel.running(), "qorkernel ended")
        self.assertEqual([STEP, 2 * STEP, END_SHIFT], shifts, "steps up to the end stop")
        self.assertTrue(looks_disabled(table, RIGHT_ARROW, look), "the right arrow's disabled face")
        self.assertFalse(looks_disabled(table, LEFT_ARROW, look), "the left arrow is enabled")


if __name__ == "__main__":
    unittest.main()
