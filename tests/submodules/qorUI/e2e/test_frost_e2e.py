"""End to end: on the operating settings (screen 7) the operator taps the
frost protection, holds the keypad's backspace for a second, types 8 and
confirms. The display then shows the new value, the EEPROM image holds it
(16 half degrees) in its slot, and after a restart on the same board the
display shows it again.

Positions come from the shipped UI sources (app/ui). Every wait is bounded
(60 s in all); socat and the peers end by their ids."""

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
OVERALL_LIMIT = 60.0
POLL_INTERVAL = 0.25
HOLD_SECONDS = 1.0  # the keypad clears its entry after 600 ms

# app/ui/parts.py: the welcome screen's start button in the middle; the
# navigation bar along the bottom, 48 wide per button, back first. Home (13)
# leads to the account (0) with its fourth target, the account to the
# operating settings (7) with its fourth target too.
START_BUTTON = (240, 136)
FOURTH_TARGET = (48 * 4 + 24, 272 - 20)
LOGO_BOX = (104, 88, 200, 184)
ACCENT = (99, 142, 206)
# app/ui/screens/account.py: the frost protection entry (8, 56, 356 x 44).
FROST_BOX = (8, 56, 364, 100)
FROST_TAP = (186, 78)
# app/ui/dialogs.py: the keypad at (75, 10); backspace (70, 180), digit 8
# (190, 125), OK (310, 178) inside it, keys 55 (OK 60) wide.
KEYPAD_BOX = (75, 10, 450, 266)
KEYPAD = (75, 10)
BACKSPACE = (KEYPAD[0] + 70 + 27, KEYPAD[1] + 180 + 27)
DIGIT_8 = (KEYPAD[0] + 190 + 27, KEYPAD[1] + 125 + 27)
OK = (KEYPAD[0] + 310 + 30, KEYPAD[1] + 178 + 30)

# tools/simboard and app/persistence_layout.txt: the user area's slots start
# at 64; (2, 0, 120) has Addr 1598.
EEPROM_PATH = os.path.join("sys", "bus", "i2c", "devices", "0-0050", "eeprom")
FROST_SLOT = 0x800 + 64 + 1598
EIGHT_DEGREES = 16


class FrostProtectionOnTheKeypad(unittest.TestCase):
    def setUp(self):
        self.assertTrue(QORKERNEL and QOR_FBSHOT, "QORKERNEL and QOR_FBSHOT must be set")
        self.end = time.monotonic() + OVERALL_LIMIT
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
        self.kernel = None
        self.shots = 0

    def tearDown(self):
        panel_e2e.stop(self.kernel)
        panel_e2e.stop(self.controller)
        self.line.close()
        self.tmp.cleanup()

    def start_kernel(self):
        self.kernel = subprocess.Popen([QORKERNEL],
                                       env=dict(os.environ, QOR_BOARD_ROOT=self.root),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def screen(self):
        self.shots += 1
        path = os.path.join(self.tmp.name, "shot-%d.png" % self.shots)
        result = subprocess.run([QOR_FBSHOT, "--root", self.root, "--out", path],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if result.returncode != 0:
            return None
        with Image.open(path) as image:
            return image.convert("RGB")

    def touch(self, text):
        fd = os.open(os.path.join(self.root, "sim", "touch"), os.O_WRONLY | os.O_NONBLOCK)
        try:
            os.write(fd, text.encode())
        finally:
            os.close(fd)

    def tap(self, x, y):
        self.touch("down %d %d\nup\n" % (x, y))

    def hold(self, x, y):
        self.touch("down %d %d\n" % (x, y))
        time.sleep(HOLD_SECONDS)
        self.touch("up\n")

    def wait(self, predicate, what):
        while time.monotonic() < self.end:
            self.assertIsNone(self.kernel.poll(), "qorkernel ended")
            image = self.screen()
            if image is not None and predicate(image):
                return image
            time.sleep(POLL_INTERVAL)
        self.fail("timed out waiting for " + what)

    def tap_and_wait(self, before, x, y, box, what):
        """Taps, then waits until the box differs from before."""
        self.tap(x, y)
        return self.wait(lambda image: differs(image, before, box), what)

    def open_settings(self):
        """Welcome, Home, the account, the operating settings: screen 7."""
        self.wait(lambda image: ACCENT in image.crop(LOGO_BOX).getdata(), "the welcome screen")
        self.tap(*START_BUTTON)
        home = self.wait(lambda image: ACCENT not in image.crop(LOGO_BOX).getdata(), "Home")
        account = self.tap_and_wait(home, *FOURTH_TARGET, (0, 0, 480, 232), "the account")
        settings = self.tap_and_wait(account, *FOURTH_TARGET, (0, 0, 480, 232), "the settings")
        return self.wait(lambda image: not differs(image, settings, FROST_BOX),
                         "a steady frost protection display")

    def slot(self):
        with open(os.path.join(self.root, EEPROM_PATH), "rb") as eeprom:
            eeprom.seek(FROST_SLOT)
            return eeprom.read(1)[0]

    def test_entered_frost_protection_is_shown_and_kept(self):
        self.start_kernel()
        settings = self.open_settings()
        keypad = self.tap_and_wait(settings, *FROST_TAP, KEYPAD_BOX, "the keypad")
        keypad.save(os.path.join(self.tmp.name, "keypad.png"))
        self.hold(*BACKSPACE)
        self.tap(*DIGIT_8)
        self.tap(*OK)
        entered = self.wait(lambda image: not differs(image, settings, (0, 0, 480, 50))
                            and differs(image, settings, FROST_BOX), "the new frost protection")
        while self.slot() != EIGHT_DEGREES and time.monotonic() < self.end:
            time.sleep(POLL_INTERVAL)
        self.assertEqual(EIGHT_DEGREES, self.slot(), "the EEPROM slot of (2, 0, 120)")

        panel_e2e.stop(self.kernel)
        self.start_kernel()
        again = self.open_settings()
        self.assertFalse(differs(again, entered, FROST_BOX),
                         "after the restart the frost protection shows the entered value")


def differs(image, other, box):
    return ImageChops.difference(image.crop(box), other.crop(box)).getbbox() is not None


if __name__ == "__main__":
    unittest.main()
