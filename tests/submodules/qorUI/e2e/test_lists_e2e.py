"""End to end: qorkernel on a simulated board, touched through sim/touch.
From Home the live values lead to the sensor screen, whose list shows the
four sensors; a touch on one frames it and shows it in the value display
beside the list. The settings lead to the function
browser, where a touch on the first entry of each list selects a function
whose variables the variable screen then lists a page at a time.

Every wait is bounded (150 s for each case); socat and the peers end by their
ids."""

import unittest

from panel_session import PanelSession, differs, hub_target, nav_target

CASE_LIMIT = 150.0  # bounds a failing case; a passing one takes a fraction
CONTENT_BOX = (0, 0, 480, 232)  # above the navigation bar
HOME_TO_LIVE_VALUES = hub_target(8)
LIVE_VALUES_TO_SENSORS = nav_target(2)
LIVE_VALUES_TO_FUNCTIONS = nav_target(1)
FUNCTIONS_TO_VARIABLES = nav_target(1)
# The sensor list: 5 rows of 30 px from y 30, x 5-234.
SENSOR_LIST = (5, 30, 235, 190)
SENSOR_ROW = 30
SECOND_SENSOR = (100, 30 + SENSOR_ROW + SENSOR_ROW // 2)
SENSOR_DISPLAY = (245, 30, 475, 124)  # the selected sensor's name and value
# The first entry of the unit, group and function lists.
FIRST_ENTRIES = [(80, 45), (240, 45), (400, 45)]
PAGED_LIST = (140, 30, 475, 190)
NEXT_PAGE = (451, 210)
INK = 300  # r + g + b below this is text


def has_ink(image, box):
    return any(sum(pixel) < INK for pixel in image.crop(box).getdata())


def sensor_row(n):
    left, top, right, _ = SENSOR_LIST
    return (left, top + SENSOR_ROW * n, right, top + SENSOR_ROW * (n + 1))


class ListsByTouch(unittest.TestCase):
    def setUp(self):
        self.panel = PanelSession(CASE_LIMIT)
        self.panel.start()

    def tearDown(self):
        self.panel.close()

    def wait_for(self, predicate, what):
        return self.panel.wait(predicate, what)

    def tap(self, x, y):
        self.panel.tap(x, y)

    def screen(self):
        return self.panel.screen()

    def tap_and_wait(self, point, what, box=CONTENT_BOX):
        """Taps point and waits until the screen inside box changes."""
        before = self.panel.steady(box, "a steady screen before " + what)
        return self.panel.tap_and_wait(before, *point, box, what)

    def home(self):
        self.panel.enter_home()

    def test_sensor_list_shows_four_sensors_and_displays_the_touched_one(self):
        self.home()
        self.tap_and_wait(HOME_TO_LIVE_VALUES, "the live values")
        self.tap(*LIVE_VALUES_TO_SENSORS)
        shown = self.wait_for(lambda image: [has_ink(image, sensor_row(n)) for n in range(5)]
                              == [True] * 4 + [False] and has_ink(image, SENSOR_DISPLAY),
                              "four sensor entries and the first one's value")
        framed = self.tap_and_wait(SECOND_SENSOR, "the second sensor's display", SENSOR_DISPLAY)
        self.assertTrue(differs(shown, framed, sensor_row(1)), "the second entry is framed")

    def test_function_browser_leads_to_a_paged_variable_list(self):
        # The browser is the service level's.
        self.panel.log_in(self.panel.enter_home(), 3)
        self.tap_and_wait(HOME_TO_LIVE_VALUES, "the live values")
        self.tap_and_wait(LIVE_VALUES_TO_FUNCTIONS, "the function browser")
        for n, entry in enumerate(FIRST_ENTRIES):
            # The unit list has its first entry selected already; the others
            # fill as the choice to their left is made.
            self.tap(*entry)
            self.wait_for(lambda image, x=entry[0]: has_ink(image, (x - 75, 30, x + 75, 60)),
                          "list %d's first entry" % n)
        background = self.screen()
        self.tap(*FUNCTIONS_TO_VARIABLES)
        page = self.wait_for(lambda image: has_ink(image, PAGED_LIST) and
                             differs(background, image, PAGED_LIST), "the variable list")
        self.assertTrue(has_ink(page, PAGED_LIST), "variables listed")
        self.tap_and_wait(NEXT_PAGE, "the next page", PAGED_LIST)


if __name__ == "__main__":
    unittest.main()
