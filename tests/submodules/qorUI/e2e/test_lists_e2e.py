"""End to end: qorkernel on a simulated board, touched through sim/touch.
From Home the live values lead to the sensor screen, whose list shows the
four sensors; a touch on one frames it and shows it in the value display
beside the list. The settings lead to the function
browser, where a touch on the first entry of each list selects a function
whose variables the variable screen then lists a page at a time.

Every wait is bounded (60 s for each case); socat and the peers end by their
ids."""

import os
import subprocess
import sys
import tempfile
import time
import unittest

from PIL import Image, ImageChops

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "Modbus", "e2e"))
import panel_e2e  # noqa: E402  (the Modbus scripts' socat pair and process ends)

ROOT = panel_e2e.ROOT
QORKERNEL = os.environ.get("QORKERNEL", "")
QOR_FBSHOT = os.environ.get("QOR_FBSHOT", "")
CASE_LIMIT = 60.0
CHANGE_LIMIT = 15.0
POLL_INTERVAL = 0.3
START_BUTTON = (240, 136)  # the middle of the welcome screen's start button
LOGO_BOX = (104, 88, 200, 184)  # the welcome screen's fan logo in the accent colour
ACCENT = (99, 142, 206)
CONTENT_BOX = (0, 0, 480, 232)  # above the navigation bar
BAR_Y = 252  # the middle of the navigation bar


def nav(n):
    """The middle of the navigation bar's button n (0 is back)."""
    return (48 * n + 24, BAR_Y)


HOME_TO_LIVE_VALUES = nav(8)
LIVE_VALUES_TO_SENSORS = nav(2)
HOME_TO_SETTINGS = nav(6)
SETTINGS_TO_FUNCTIONS = nav(8)
FUNCTIONS_TO_VARIABLES = nav(1)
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


def differs(a, b, box):
    return ImageChops.difference(a.crop(box), b.crop(box)).getbbox() is not None


class ListsByTouch(unittest.TestCase):
    def setUp(self):
        self.assertTrue(QORKERNEL and QOR_FBSHOT, "QORKERNEL and QOR_FBSHOT must be set")
        self.tmp = tempfile.TemporaryDirectory()
        self.line = panel_e2e.Line(self.tmp.name)
        self.root = os.path.join(self.tmp.name, "root")
        subprocess.run(["/usr/bin/python3", os.path.join(ROOT, "tools", "simboard"), self.root,
                        "--tty", os.path.realpath(self.line.panel)], check=True,
                       stdout=subprocess.DEVNULL)
        self.controller = subprocess.Popen(
            ["/usr/bin/python3", os.path.join(ROOT, "tools", "simcontroller"),
             "--port", self.line.peer, "--log", os.path.join(self.tmp.name, "controller.log")],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.kernel = subprocess.Popen([QORKERNEL], env=dict(os.environ, QOR_BOARD_ROOT=self.root),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.shot = os.path.join(self.tmp.name, "screen.png")
        self.end = time.monotonic() + CASE_LIMIT

    def tearDown(self):
        panel_e2e.stop(self.kernel)
        panel_e2e.stop(self.controller)
        self.line.close()
        self.tmp.cleanup()

    def screen(self):
        result = subprocess.run([QOR_FBSHOT, "--root", self.root, "--out", self.shot],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if result.returncode != 0:
            return None
        with Image.open(self.shot) as image:
            return image.convert("RGB")

    def tap(self, x, y):
        subprocess.run(["/usr/bin/python3", os.path.join(ROOT, "tools", "tap"), self.root,
                        str(x), str(y)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def wait_for(self, predicate, what, limit=CHANGE_LIMIT):
        """The first screen for which predicate holds; fails after limit."""
        end = min(self.end, time.monotonic() + limit)
        while time.monotonic() < end and self.kernel.poll() is None:
            image = self.screen()
            if image is not None and predicate(image):
                return image
            time.sleep(POLL_INTERVAL)
        self.assertIsNone(self.kernel.poll(), "qorkernel ended")
        self.fail("timed out waiting for " + what)

    def tap_and_wait(self, point, what, box=CONTENT_BOX):
        """Taps point and waits until the screen inside box changes."""
        before = self.screen()
        self.assertIsNotNone(before, "no screen before " + what)
        self.tap(*point)
        return self.wait_for(lambda image: differs(before, image, box), what)

    def home(self):
        self.wait_for(lambda image: ACCENT in image.crop(LOGO_BOX).getdata(), "the welcome screen",
                      CASE_LIMIT)
        self.tap_and_wait(START_BUTTON, "Home")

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
        self.home()
        self.tap_and_wait(HOME_TO_SETTINGS, "the settings")
        self.tap_and_wait(SETTINGS_TO_FUNCTIONS, "the function browser")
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
