"""End to end: qorkernel on a simulated board with the simulated controller
standing still; logged in at level 2, from Home through Settings to the
Clock screen, "Set time"
opens the date-and-time picker, two taps on the hour's up key and OK move
the panel's clock on by two hours, which the board keeps as the number of
seconds in sim/rtc_offset.

Every wait is bounded (180 s in all); a tap whose screen does not change is
repeated; socat and the peers end by their ids."""

import os
import time
import unittest

from PIL import ImageChops

from panel_session import PanelSession

OVERALL_LIMIT = 180.0
STEP_LIMIT = 40.0  # for one screen to follow a tap
RETAP_AFTER = 5.0
POLL_INTERVAL = 0.3
SETTINGS_BUTTON = (260, 252)  # Home's navigation bar (40 wide keys): the sixth target
CLOCK_BUTTON = (100, 252)  # the settings menu's bar (40 wide keys): the second target
SET_TIME_BUTTON = (120, 88)
HOUR_UP = (336, 70)  # the picker's hour column: up key above the display
HOUR_DISPLAY = (294, 96, 378, 152)
OK_KEY = (428, 241)
TWO_HOURS = 7200
TOLERANCE = 5  # seconds of rounding and of the clock file being written


class ClockIsSetInThePicker(unittest.TestCase):
    def setUp(self):
        self.panel = PanelSession(OVERALL_LIMIT, static=True)
        self.panel.start()
        self.end = time.monotonic() + OVERALL_LIMIT
        self.root = self.panel.root
        self.screen = self.panel.screen
        self.tap = self.panel.tap

    def tearDown(self):
        self.panel.close()

    def poll(self, predicate, what, limit=STEP_LIMIT):
        """The first screen for which predicate holds, within limit seconds."""
        end = min(self.end, time.monotonic() + limit)
        while time.monotonic() < end and self.panel.running():
            image = self.screen()
            if image is not None and predicate(image):
                return image
            time.sleep(POLL_INTERVAL)
        self.assertTrue(self.panel.running(), "qorkernel ended")
        self.fail("timed out waiting for " + what)

    def tap_until_changed(self, point, what, box=None):
        """Taps point until the screen (or its box) differs from before, then
        waits for it to stand still; returns that screen."""
        before = self.poll(lambda image: True, "a screen")
        crop = (lambda image: image.crop(box)) if box else (lambda image: image)
        deadline = time.monotonic() + STEP_LIMIT
        while True:
            self.tap(*point)
            retap = time.monotonic() + RETAP_AFTER
            changed = None
            while time.monotonic() < min(retap, deadline):
                image = self.screen()
                if image is not None and ImageChops.difference(crop(image),
                                                               crop(before)).getbbox():
                    changed = image
                    break
                time.sleep(POLL_INTERVAL)
            if changed is not None:
                break
            self.assertLess(time.monotonic(), deadline, "no change after tapping " + what)
        return self.still()

    def still(self):
        last = [None]

        def same_as_last(image):
            stands = last[0] is not None and not ImageChops.difference(image, last[0]).getbbox()
            last[0] = image
            return stands
        return self.poll(same_as_last, "the screen to stand still")

    def rtc_offset(self):
        try:
            with open(os.path.join(self.root, "sim", "rtc_offset"), encoding="ascii") as f:
                return int(f.read().strip() or "0")
        except FileNotFoundError:
            return 0

    def test_set_time_moves_the_clock_by_two_hours(self):
        # Setting the clock needs level 2.
        self.panel.log_in(self.panel.enter_home(), 2)
        self.still()
        self.tap_until_changed(SETTINGS_BUTTON, "Settings")
        self.tap_until_changed(CLOCK_BUTTON, "Clock")
        before = self.rtc_offset()
        opened = time.monotonic()  # the picker starts at the clock's time of about now
        self.tap_until_changed(SET_TIME_BUTTON, "Set time")
        self.tap_until_changed(HOUR_UP, "hour up", box=HOUR_DISPLAY)
        self.tap_until_changed(HOUR_UP, "hour up again", box=HOUR_DISPLAY)
        self.tap(*OK_KEY)
        moved = lambda: self.rtc_offset() - before  # noqa: E731
        end = min(self.end, time.monotonic() + STEP_LIMIT)
        while time.monotonic() < end and moved() < TWO_HOURS / 2:
            time.sleep(POLL_INTERVAL)
        # The picker's time stood still while it was open: the clock moved by
        # two hours less the seconds the picker was open.
        spent = time.monotonic() - opened
        self.assertLessEqual(moved(), TWO_HOURS + TOLERANCE, "the clock moved by %d s" % moved())
        self.assertGreaterEqual(moved(), TWO_HOURS - spent - TOLERANCE,
                                "the clock moved by %d s in %.0f s" % (moved(), spent))


if __name__ == "__main__":
    unittest.main()
