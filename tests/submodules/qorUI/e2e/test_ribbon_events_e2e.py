"""End to end: qorkernel on a simulated board polls the still simulated
controller (--static) over a socat line. Touches lead from the welcome screen
to Home and on to "Live values" (48), whose ribbon fills with tiles of the
air temperatures as their values arrive and moves by one tile on a touch of
its right button; back on Home, the Alarms screen (40) shows its six event
displays, the five alarm slots drawn empty (no alarm is raised: no level
mark).

Every wait is bounded (150 s in all); socat and the peers end by their ids."""

import time
import unittest

from panel_session import PanelSession

OVERALL_LIMIT = 150.0  # bounds a failing run; a passing one takes a fraction
POLL_INTERVAL = 0.5
START_BUTTON = (240, 136)  # the middle of the welcome screen's start button
# The welcome screen's fan logo in the accent colour as the 16-bit display shows it.
LOGO_BOX = (104, 88, 200, 184)
ACCENT = (99, 142, 206)
# Home's navigation bar (40 wide keys): back, and the targets "Alarms" (40)
# and "Live values" (48).
BACK = (20, 252)
ALARMS = (300, 252)
LIVE_VALUES = (340, 252)
# Ribbon A of screen 48: the visible strip between the end buttons, and the right button.
STRIP_BOX = (40, 28, 440, 124)
RIGHT_BUTTON = (460, 76)
TILE_INK = 100  # r + g + b above this on the dark strip is a tile's text or icon
TILES_SHOWN = 1500  # pixels of ink once the three visible tiles are drawn
# The Alarms screen's event displays (x, y, width, height) and a point of the
# screen's own background left of them.
ALARM_SLOTS = 5
EVENT_DISPLAYS = [(5, 38 * k, 470, 38) for k in range(ALARM_SLOTS)] + [(5, 192, 470, 38)]
BACKGROUND_POINT = (2, 100)
DISPLAY_SHARE = 0.05  # of a display's pixels that differ from the background
ICON_WIDTH = 36  # the level icon at the left of a display, in the accent colour


def ink(image, box):
    return sum(1 for pixel in image.crop(box).getdata() if sum(pixel) > TILE_INK)


def dark_strip(image):
    """The ribbon's strip (dark in skin 0) is shown: most of it has no ink."""
    box = STRIP_BOX
    return ink(image, box) < (box[2] - box[0]) * (box[3] - box[1]) // 2


def differing_share(image, rect, background):
    x, y, w, h = rect
    pixels = list(image.crop((x, y, x + w, y + h)).getdata())
    return sum(1 for p in pixels if p != background) / len(pixels)


class RibbonAndEventsOnThePanel(unittest.TestCase):
    def setUp(self):
        self.panel = PanelSession(OVERALL_LIMIT, static=True)
        self.panel.start()
        self.end = time.monotonic() + OVERALL_LIMIT
        self.screen = self.panel.screen

    def tearDown(self):
        self.panel.close()

    def tap(self, point):
        self.panel.tap(*point)

    def wait_for(self, condition):
        """The first screen for which condition holds; None when time runs out."""
        while time.monotonic() < self.end and self.panel.running():
            image = self.screen()
            if image is not None and condition(image):
                return image
            time.sleep(POLL_INTERVAL)
        return None

    def test_ribbon_fills_and_scrolls_and_alarms_show_events(self):
        def welcome(image):
            return ACCENT in image.crop(LOGO_BOX).getdata()

        def home(image):
            if welcome(image):
                self.tap(START_BUTTON)
                return False
            return True

        self.assertIsNotNone(self.wait_for(welcome), "the welcome screen")
        self.assertIsNotNone(self.wait_for(home), "Home after the start button")
        self.tap(LIVE_VALUES)
        filled = self.wait_for(lambda image: dark_strip(image) and
                               ink(image, STRIP_BOX) >= TILES_SHOWN)
        self.assertIsNotNone(filled, "tiles in the ribbon of screen 48")
        before = filled.crop(STRIP_BOX).tobytes()

        def moved_after_tap(image):
            # The right button is enabled once a fourth tile has arrived.
            if image.crop(STRIP_BOX).tobytes() != before:
                return True
            self.tap(RIGHT_BUTTON)
            return False

        moved = self.wait_for(moved_after_tap)
        self.assertIsNotNone(moved, "the strip moved after its right button")

        self.tap(BACK)
        time.sleep(POLL_INTERVAL)
        self.tap(ALARMS)

        def six_displays(image):
            background = image.getpixel(BACKGROUND_POINT)
            slots = EVENT_DISPLAYS[:ALARM_SLOTS]
            return (all(differing_share(image, rect, background) >= DISPLAY_SHARE
                        for rect in EVENT_DISPLAYS)
                    and not any(ACCENT in image.crop((x, y, x + ICON_WIDTH, y + h)).getdata()
                                for x, y, _, h in slots))

        self.assertIsNotNone(self.wait_for(six_displays), "six event displays on screen 40")
        self.assertTrue(self.panel.running(), "qorkernel ended")


if __name__ == "__main__":
    unittest.main()
