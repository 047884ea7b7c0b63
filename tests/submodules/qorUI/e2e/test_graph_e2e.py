"""End to end: the time channel of the ventilation (screen 17) shows its day
programmes as graphs. A touch on the editor's graph picks a switching point;
after a level-3 login "Next point" and "Clear point" clear the Monday-Friday
switch-off at 18:00 in the simulated controller, and both Monday-Friday
graphs then show the fan on until midnight.

Positions come from the shipped UI sources (app/ui) and the simulated
controller's week programme (tools/simcontroller, channel 1: Monday-Friday
06:00-18:00, Saturday 08:00-14:00)."""

import re
import unittest

from panel_session import PanelSession, hub_target

OVERALL_LIMIT = 180.0

# app/ui/parts.py OUT_TO: Home leads to the time tables (16) with its 3rd
# target; each time table to the next channel with its 1st.
TABLES_FROM_HOME, NEXT_CHANNEL = hub_target(3), 1

# app/ui/graphs.py and screens/time_programs.py: the overview graphs' time
# axis runs from x 100 (00:00) to 472 (24:00), the editor's from 30 to 228;
# Monday-Friday at y 30, Saturday at y 70, the editor's bars at y 175.
OVERVIEW_AXIS = (100, 472)
EDITOR_AXIS = (30, 228)
MONDAY_FRIDAY_Y, SATURDAY_Y, EDITOR_Y = 30, 70, 175
# The navigation bar's point keys and the editor's "Clear point".
NEXT_POINT = (7 * 48 + 24, 272 - 20)
CLEAR_POINT = (438, 158)
# The shipped skin's graph colours as the 16-bit display shows them: the
# bars (GraphColor[0]), the selected day type and point (GraphColor[1]) and
# the background (BkColor).
BAR = (99, 142, 206)
SELECTED = (57, 105, 173)
BACKGROUND = (255, 255, 255)
CLEARED_POINT = re.compile(r"^\d+ 16 65 1 ok$")  # FC16 at holding 65, 1 register


def at(axis, hour, y):
    first, last = axis
    return (first + (last - first) * hour // 24, y)


class TimeChannelGraphs(unittest.TestCase):
    def setUp(self):
        self.panel = PanelSession(OVERALL_LIMIT, static=True)

    def tearDown(self):
        self.panel.close()

    def test_graphs_follow_the_week_programme_and_its_edits(self):
        panel = self.panel
        panel.start()
        home = panel.log_in(panel.enter_home(), 3)
        panel.go(home, TABLES_FROM_HOME, NEXT_CHANNEL)
        saturday_morning = at(OVERVIEW_AXIS, 10, SATURDAY_Y)
        channel = panel.wait(lambda image: image.getpixel(saturday_morning) == BAR,
                             "Saturday's programme from the controller")
        self.assertEqual(BACKGROUND, channel.getpixel(at(OVERVIEW_AXIS, 3, SATURDAY_Y)))

        noon = at(EDITOR_AXIS, 12, EDITOR_Y)
        panel.tap(*noon)
        panel.wait(lambda image: image.getpixel(noon) == SELECTED, "the picked bar")

        panel.tap(*NEXT_POINT)
        panel.steady((240, 138, 480, 232), "the next point")
        panel.tap(*CLEAR_POINT)
        evening = [at(OVERVIEW_AXIS, 21, MONDAY_FRIDAY_Y), at(EDITOR_AXIS, 21, EDITOR_Y)]
        panel.wait(lambda image: all(image.getpixel(p) != BACKGROUND for p in evening),
                   "Monday-Friday on until midnight")
        # The panel shows the edit before its bus write reaches the controller.
        panel.wait(lambda _: any(CLEARED_POINT.match(line) for line in panel.controller_lines()),
                   "the controller got the cleared point")


if __name__ == "__main__":
    unittest.main()
