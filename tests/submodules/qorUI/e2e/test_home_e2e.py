"""End to end: qorkernel on a simulated board polls the simulated controller
over a socat line; a tap on the welcome screen's start button leads to Home,
whose temperature displays then show values from the controller.

Every wait is bounded (60 s in all); socat and the peers end by their ids."""

import os
import subprocess
import sys
import tempfile
import time
import unittest

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "Modbus", "e2e"))
import panel_e2e  # noqa: E402  (the Modbus scripts' socat pair and process ends)

ROOT = panel_e2e.ROOT
QORKERNEL = os.environ.get("QORKERNEL", "")
QOR_FBSHOT = os.environ.get("QOR_FBSHOT", "")
OVERALL_LIMIT = 60.0
POLL_INTERVAL = 0.5
START_BUTTON = (240, 136)  # the middle of the welcome screen's start button
# Home's four temperature displays: left edge, top and bottom of their text.
DISPLAYS_X = (9, 243)
DISPLAY_TOPS = [8, 58, 108, 158]
DISPLAY_HEIGHT = 44
# The welcome screen's fan logo (96 x 96, left of the start button) in the
# accent colour 0x638CCF as the 16-bit display shows it.
LOGO_BOX = (104, 88, 200, 184)
ACCENT = (99, 142, 206)
# Text pixels: some channel well below the light faces (black text, and the
# red of a supply air that is too warm).
INK = 160
TALL = 8  # digits are this many pixels high at least; dashes are not


def is_ink(pixel):
    return min(pixel) < INK


def ink_runs(image, top):
    """Runs of columns holding text in a display: (first, last, height)."""
    runs = []
    for x in range(*DISPLAYS_X):
        rows = [y for y in range(top + 2, top + DISPLAY_HEIGHT - 2)
                if is_ink(image.getpixel((x, y)))]
        if not rows:
            continue
        if runs and x <= runs[-1][1] + 3:
            first, _, low, high = runs[-1]
            runs[-1] = (first, x, min(low, rows[0]), max(high, rows[-1]))
        else:
            runs.append((x, x, rows[0], rows[-1]))
    return [(first, last, high - low + 1) for first, last, low, high in runs]


def shows_value(image, top):
    """The word after the label is made of digits (tall), not of dashes."""
    runs = ink_runs(image, top)
    return len(runs) >= 2 and runs[1][2] >= TALL


class PanelSession(unittest.TestCase):
    """qorkernel on a fresh simulated board with the simulated controller;
    the screen read back and taps written as tools/tap does."""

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


class HomeShowsLiveValues(PanelSession):
    def test_start_leads_home_with_live_temperatures(self):
        end = time.monotonic() + OVERALL_LIMIT
        shown = []
        while time.monotonic() < end and self.kernel.poll() is None:
            image = self.screen()
            if image is not None:
                if ACCENT in image.crop(LOGO_BOX).getdata():
                    self.tap(*START_BUTTON)  # the welcome screen
                else:
                    shown = [shows_value(image, top) for top in DISPLAY_TOPS]
                    if all(shown):
                        break
            time.sleep(POLL_INTERVAL)
        self.assertIsNone(self.kernel.poll(), "qorkernel ended")
        self.assertEqual([True] * len(DISPLAY_TOPS), shown,
                         "Home's temperatures (supply, extract, outdoor, room) with values")


if __name__ == "__main__":
    unittest.main()
