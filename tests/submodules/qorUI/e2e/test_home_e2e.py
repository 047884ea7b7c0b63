"""End to end: qorkernel on a simulated board polls the simulated controller
over a socat line; a tap on the welcome screen's start button leads to Home,
whose temperature displays then show values from the controller."""

import unittest

from panel_session import PanelSession

OVERALL_LIMIT = 150.0  # bounds a failing run; a passing one takes a fraction
# Home's four temperature displays: left edge, top and bottom of their text.
DISPLAYS_X = (9, 243)
DISPLAY_TOPS = [8, 54, 100, 146]
DISPLAY_HEIGHT = 42
# Text pixels: some channel well below the light faces (black text, and the
# red of a supply air that is too warm).
INK = 160
TALL = 8  # digits are this many pixels high at least; dashes are not


def ink_runs(image, top):
    """Runs of columns holding text in a display: (first, last, height)."""
    runs = []
    for x in range(*DISPLAYS_X):
        rows = [y for y in range(top + 2, top + DISPLAY_HEIGHT - 2)
                if min(image.getpixel((x, y))) < INK]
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


class HomeShowsLiveValues(unittest.TestCase):
    def setUp(self):
        self.panel = PanelSession(OVERALL_LIMIT)

    def tearDown(self):
        self.panel.close()

    def test_start_leads_home_with_live_temperatures(self):
        self.panel.start()
        self.panel.enter_home()
        self.panel.wait(lambda image: all(shows_value(image, top) for top in DISPLAY_TOPS),
                        "Home's temperatures (supply, extract, outdoor, room) with values")


if __name__ == "__main__":
    unittest.main()
