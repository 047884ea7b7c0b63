"""End to end: qorkernel on a simulated board with a blank EEPROM asks for the
touch calibration. Held presses on the touch FIFO answer it (continue, the
upper-left and the lower-right cross), then the factory-reset question is
declined; the calibration lands in the EEPROM's system values, the welcome
screen follows and the front LEDs show green only. With the factory EEPROM
(a stored calibration) no calibration screen appears.

Every wait is bounded (180 s in all); qorkernel ends by its id."""

import os
import subprocess
import sys
import tempfile
import time
import unittest

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "Modbus", "e2e"))
import panel_e2e  # noqa: E402  (process ends by id)

ROOT = panel_e2e.ROOT
QORKERNEL = os.environ.get("QORKERNEL", "")
QOR_FBSHOT = os.environ.get("QOR_FBSHOT", "")
OVERALL_LIMIT = 180.0
POLL_INTERVAL = 0.3
HOLD = 0.2  # a press is held this long, well over the calibration's 50 ms
EEPROM = os.path.join("sys", "bus", "i2c", "devices", "0-0050", "eeprom")
CALIBRATION_OFFSET = 0x47C
# Raw x, x, y, y of the two crosses as the FIFO delivers them, and the flag.
STORED = bytes.fromhex("1E 00 C2 01 1E 00 F2 00 01 00")

CONTINUE = (240, 136)
UPPER_LEFT = (30, 30)
LOWER_RIGHT = (450, 242)
# The reset question's decline button: the message box centres itself and
# sets its two buttons side by side under the question (shipped fonts and
# texts: "No" right of "Yes", its face 255..383 x 157..194).
DECLINE = (318, 175)
TITLE_BAR = (240, 73)  # the box's dark title bar

# The welcome screen's fan logo in the accent colour (16-bit display).
LOGO_BOX = (104, 88, 200, 184)
ACCENT = (99, 142, 206)

WHITE_MIN = 600  # r + g + b of the calibration's white text
DARK_MAX = 200


def white(image, x, y):
    return sum(image.getpixel((x, y))) >= WHITE_MIN


def dark(image, x, y):
    return sum(image.getpixel((x, y))) <= DARK_MAX


def has_cross(image, point):
    x, y = point
    return all(white(image, x + dx, y + dy) for dx, dy in ((0, 0), (-8, 0), (8, 0), (0, -8)))


def has_title(image):
    """White text of "Touchscreen Calibration" at the top of a black screen."""
    return dark(image, 0, 0) and any(white(image, x, y)
                                     for x in range(170, 310) for y in range(5, 13))


def state(image):
    if image is None:
        return "none"
    if dark(image, 0, 0) and has_cross(image, UPPER_LEFT):
        return "upper left"
    if dark(image, 0, 0) and has_cross(image, LOWER_RIGHT):
        return "lower right"
    if has_title(image):
        return "calibration"
    if ACCENT in image.crop(LOGO_BOX).getdata():
        return "welcome"
    if dark(image, *TITLE_BAR) and not dark(image, 240, 30):
        return "reset question"
    return "other"


class PanelOnBoard(unittest.TestCase):
    variant = None

    def setUp(self):
        self.assertTrue(QORKERNEL and QOR_FBSHOT, "QORKERNEL and QOR_FBSHOT must be set")
        self.tmp = tempfile.TemporaryDirectory()
        self.root = os.path.join(self.tmp.name, "root")
        subprocess.run(["/usr/bin/python3", os.path.join(ROOT, "tools", "simboard"), self.root,
                        "--eeprom", self.variant], check=True, stdout=subprocess.DEVNULL)
        # As tools/run-panel starts it.
        self.kernel = subprocess.Popen([QORKERNEL, "-w"],
                                       env=dict(os.environ, QOR_BOARD_ROOT=self.root),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.shot = os.path.join(self.tmp.name, "screen.png")
        self.end = time.monotonic() + OVERALL_LIMIT

    def tearDown(self):
        panel_e2e.stop(self.kernel)
        self.tmp.cleanup()

    def screen(self):
        result = subprocess.run([QOR_FBSHOT, "--root", self.root, "--out", self.shot],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if result.returncode != 0:
            return None
        with Image.open(self.shot) as image:
            return image.convert("RGB")

    def press(self, point):
        """A held press on the touch FIFO: "down X Y", then "up"."""
        fd = os.open(os.path.join(self.root, "sim", "touch"), os.O_WRONLY | os.O_NONBLOCK)
        try:
            os.write(fd, ("down %d %d\n" % point).encode())
            time.sleep(HOLD)
            os.write(fd, b"up\n")
        finally:
            os.close(fd)

    def states(self):
        """The screen's state at every poll until the overall limit."""
        while time.monotonic() < self.end and self.kernel.poll() is None:
            yield state(self.screen())
            time.sleep(POLL_INTERVAL)

    def last_written(self, led):
        with open(os.path.join(self.root, "sys", "class", "leds", led, "brightness")) as f:
            return f.read().strip()[-1:]


class BlankEepromAsksForTheCalibration(PanelOnBoard):
    variant = "blank"

    def test_calibration_then_reset_question_then_welcome(self):
        answers = {"calibration": CONTINUE, "upper left": UPPER_LEFT,
                   "lower right": LOWER_RIGHT, "reset question": DECLINE}
        seen = []
        answered = None
        for shown in self.states():
            if not seen or seen[-1] != shown:
                seen.append(shown)
            if shown == "welcome":
                break
            # Each cross and the question once; the continue tap until the
            # first cross appears.
            if shown in answers and (shown != answered or shown == "calibration"):
                self.press(answers[shown])
                answered = shown
        self.assertIsNone(self.kernel.poll(), "qorkernel ended")
        for expected in ("calibration", "upper left", "lower right", "reset question",
                         "welcome"):
            self.assertIn(expected, seen, "screens seen: %s" % seen)

        # The hardware-sync task keeps the calibration in the system values.
        stored = None
        for _ in self.states():
            with open(os.path.join(self.root, EEPROM), "rb") as f:
                f.seek(CALIBRATION_OFFSET)
                stored = f.read(len(STORED))
            if stored == STORED:
                break
        self.assertEqual(STORED.hex(" "), stored.hex(" "))
        self.assertEqual(("1", "0"), (self.last_written("front_green"),
                                      self.last_written("front_red")))


class FactoryEepromStartsWithoutCalibration(PanelOnBoard):
    variant = "factory"

    def test_welcome_without_calibration_screen(self):
        seen = []
        for shown in self.states():
            if not seen or seen[-1] != shown:
                seen.append(shown)
            if shown == "welcome":
                break
        self.assertIsNone(self.kernel.poll(), "qorkernel ended")
        self.assertEqual("welcome", seen[-1], "screens seen: %s" % seen)
        self.assertFalse({"calibration", "upper left", "lower right"} & set(seen),
                         "screens seen: %s" % seen)


if __name__ == "__main__":
    unittest.main()
