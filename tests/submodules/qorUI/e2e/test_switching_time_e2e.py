"""End to end: after a level-3 login on the users screen the operator opens
the time channel of the ventilation (screen 17), picks the Monday-Friday
switch-off (point 1) in the editor and taps its time: the time picker opens.
One tap on the minute's up key and OK write the point, and the simulated
controller logs the write of holding register 65.

Positions come from the shipped UI sources (app/ui) and the simulated
controller's week programme (tools/simcontroller, channel 1: Monday-Friday
06:00-18:00)."""

import re
import unittest

from panel_session import PanelSession, differs, hub_target

OVERALL_LIMIT = 180.0

# app/ui/parts.py OUT_TO: Home leads to the time tables (16) with its 3rd
# target; each time table to the next channel with its 1st.
TABLES_FROM_HOME, NEXT_CHANNEL = hub_target(3), 1
# app/ui/graphs.py: the editor (y 138) with its graph's time axis from x 30
# (00:00) to 228 (24:00), bars at y 175; the selected point's time at
# (240, 138, 146 x 42); "Next point" in the navigation bar.
EDITOR_NOON = (30 + (228 - 30) // 2, 175)
POINT_TIME = (240 + 73, 138 + 21)
POINT_TIME_BOX = (240, 138, 386, 180)
EDITOR_VALUES = (240, 138, 480, 232)
NEXT_POINT = (7 * 48 + 24, 272 - 20)
SELECTED = (57, 105, 173)  # the skin's selected bar as the 16-bit display shows it
# app/ui/dialogs.py: the picker's time variant, the minutes at (250, 96,
# 100 x 56) with the up key above (250, 48, 100 x 44); OK (394, 211, 68 x 60).
MINUTE_UP = (250 + 50, 48 + 22)
MINUTE_BOX = (250, 96, 350, 152)
PICKER_OK = (394 + 34, 211 + 30)
WHOLE_SCREEN = (0, 0, 480, 272)
POINT_WRITTEN = re.compile(r"^\d+ 16 65 1 ok$")  # FC16 at holding 65, 1 register


class SwitchingTimeIsSetInThePicker(unittest.TestCase):
    def setUp(self):
        self.panel = PanelSession(OVERALL_LIMIT, static=True)

    def tearDown(self):
        self.panel.close()

    def test_minute_up_writes_the_point_to_the_controller(self):
        panel = self.panel
        panel.start()
        home = panel.log_in(panel.enter_home(), 3)
        panel.go(home, TABLES_FROM_HOME, NEXT_CHANNEL)
        # A touch the busy panel lost is repeated once nothing changed.
        panel.tap_until(*EDITOR_NOON, lambda image: image.getpixel(EDITOR_NOON) == SELECTED,
                        "the picked bar")
        channel = panel.steady(EDITOR_VALUES, "the picked point's time")
        channel = panel.tap_until(*NEXT_POINT,
                                  lambda image: differs(image, channel, POINT_TIME_BOX),
                                  "the time of the next point")
        channel = panel.steady(POINT_TIME_BOX, "the time of the next point")

        panel.tap_until(*POINT_TIME, lambda image: differs(image, channel, WHOLE_SCREEN),
                        "the time picker")
        picker = panel.steady(WHOLE_SCREEN, "the time picker")
        panel.tap_until(*MINUTE_UP, lambda image: differs(image, picker, MINUTE_BOX),
                        "the minute stepped up")
        stepped = panel.steady(WHOLE_SCREEN, "the stepped minute")
        written = lambda: any(POINT_WRITTEN.match(line)  # noqa: E731
                              for line in panel.controller_lines())
        self.assertFalse(written(), "nothing is written before OK")
        panel.tap_until(*PICKER_OK, lambda image: differs(image, stepped, MINUTE_BOX),
                        "the picker closed")
        panel.wait(lambda _: written(), "the controller got the point's new time")


if __name__ == "__main__":
    unittest.main()
