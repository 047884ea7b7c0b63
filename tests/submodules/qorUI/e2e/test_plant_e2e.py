"""End to end: qorkernel on a simulated board against the simulated
controller with frozen values; taps lead from the welcome screen over Home
to the Plant screen, whose page buttons step through its three pages.

Every page shows its own picture in the container area, the left page button
is disabled on the first page and the right one on the last, and the clock
shows a text. Every wait is bounded (150 s in all); socat and the peers end by
their ids."""

import time
import unittest

from panel_session import ACCENT, LOGO_BOX, START_BUTTON, PanelSession, hub_target

OVERALL_LIMIT = 150.0  # bounds a failing run; a passing one takes a fraction
POLL_INTERVAL = 0.5
HOME_TO_PLANT = hub_target(5)
# The Plant screen's page buttons, 48 x 40 at x 160 and 272 in the bar, and
# their faces at their left edge (at y 252): a disabled face has a broad grey
# frame, an enabled one a thin frame and then its light face.
PAGE_RIGHT = (296, 252)
BUTTON_EDGES = (160, 272)
EDGE_Y = 252
DISABLED_FRAME = (173, 174, 173)
ENABLED_FRAME = (214, 211, 214)
CONTAINER_BOX = (0, 34, 480, 232)
CLOCK_TEXT_BOX = (304, 4, 476, 28)
INK = 300  # r + g + b below this is text
PAGES = 3


def button_state(image, x):
    """"disabled", "enabled" or None (no page button there)."""
    if image.getpixel((x + 2, EDGE_Y)) == DISABLED_FRAME:
        return "disabled"
    if image.getpixel((x, EDGE_Y)) == ENABLED_FRAME and \
            image.getpixel((x + 2, EDGE_Y)) != ENABLED_FRAME:
        return "enabled"
    return None


def page_buttons(image):
    """The states of the left and the right page button."""
    return tuple(button_state(image, x) for x in BUTTON_EDGES)


def page_of(image):
    """The Plant page the page buttons tell, or None off the Plant screen."""
    return {("disabled", "enabled"): 0, ("enabled", "enabled"): 1,
            ("enabled", "disabled"): PAGES - 1}.get(page_buttons(image))


def ink(image, box):
    return sum(1 for pixel in image.crop(box).getdata() if sum(pixel) < INK)


class PlantShowsItsPages(unittest.TestCase):
    def setUp(self):
        self.panel = PanelSession(OVERALL_LIMIT, static=True)
        self.panel.start()
        self.screen = self.panel.screen
        self.tap = self.panel.tap

    def tearDown(self):
        self.panel.close()

    def running(self):
        return self.panel.in_time() and self.panel.running()

    def reach_plant(self):
        """Taps from the welcome screen to the Plant screen; its first shot."""
        while self.running():
            image = self.screen()
            if image is not None:
                if page_of(image) == 0:
                    return image
                if ACCENT in image.crop(LOGO_BOX).getdata():
                    self.tap(*START_BUTTON)
                else:
                    self.tap(*HOME_TO_PLANT)
            time.sleep(POLL_INTERVAL)
        self.fail("the Plant screen did not come")

    def settled_page(self, page):
        """The screen once it shows page and two shots in a row agree (no
        value came in between)."""
        previous = None
        while self.running():
            image = self.screen()
            if image is not None and page_of(image) == page:
                if previous is not None and list(image.getdata()) == list(previous.getdata()):
                    return image
                previous = image
            time.sleep(POLL_INTERVAL)
        self.fail("page %d did not settle" % page)

    def test_page_buttons_step_through_three_pages(self):
        self.reach_plant()
        shots = [self.settled_page(0)]
        for page in range(1, PAGES):
            self.tap(*PAGE_RIGHT)
            shots.append(self.settled_page(page))
        self.assertTrue(self.panel.running(), "qorkernel ended")
        # The pages were told apart by their buttons: left disabled on the
        # first, right on the last, both enabled between.
        areas = [list(shot.crop(CONTAINER_BOX).getdata()) for shot in shots]
        for a in range(PAGES):
            for b in range(a + 1, PAGES):
                self.assertNotEqual(areas[a], areas[b], "pages %d and %d look alike" % (a, b))
        self.assertGreater(ink(shots[0], CLOCK_TEXT_BOX), 0, "the clock shows no text")


if __name__ == "__main__":
    unittest.main()
