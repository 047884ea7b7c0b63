"""End to end: qorkernel on a simulated board polls the simulated controller
over a socat line; a tap on the welcome screen's start button leads to Home,
whose temperature displays then show values from the controller.

Every wait is bounded (60 s in all); socat and the peers end by their ids."""

import time
import unittest

from panel_session import PanelCase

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
INK = 300  # r + g + b below this is text
TALL = 8  # digits are this many pixels high at least; dashes are not


def ink_runs(image, top):
    """Runs of columns holding text in a display: (first, last, height)."""
    runs = []
    for x in range(*DISPLAYS_X):
        rows = [y for y in range(top + 2, top + DISPLAY_HEIGHT - 2)
                if sum(image.getpixel((x, y))) < INK]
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


class HomeShowsLiveValues(PanelCase):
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
