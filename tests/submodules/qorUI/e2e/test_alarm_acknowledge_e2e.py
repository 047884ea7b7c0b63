"""End to end: after a level-7 login the operator raises the test alarm on
the Alarms screen (40) and opens "Active alarms": the event overview shows
one event display. Its details key opens the event dialog of the alarm
(category 2, which acknowledges), and "Acknowledge" (level 1 suffices)
clears the alarm of (0, 90, 0, 2): the overview, shown again, is empty.

Positions come from the shipped UI sources (app/ui/screens/alarms.py and
app/ui/dialogs.py)."""

import unittest

from panel_session import PanelSession, hub_target

OVERALL_LIMIT = 180.0

# app/ui/parts.py OUT_TO: Home leads to the Alarms screen with its 7th target.
ALARMS_FROM_HOME = hub_target(7)
# app/ui/screens/alarms.py: "Test alarm" (160, 40 wide) and "Active alarms"
# (280, 40 wide) in the navigation bar; the first active-alarm slot display
# at the top of the screen.
TEST_ALARM = (160 + 20, 252)
ACTIVE_ALARMS = (280 + 20, 252)
FIRST_SLOT = (5, 0, 475, 38)
# app/ui/dialogs.py: the overview's event displays (320 x 50 at x 10, y 36 +
# 50 k) and the details key of the first (336, 36, 60 x 50); the event dialog
# at (75, 10) with "Acknowledge" at (195, 196, 174 x 56) in it.
FIRST_DISPLAY = (10, 36, 330, 86)
SECOND_DISPLAY = (10, 86, 330, 136)
DETAILS = (336 + 30, 36 + 25)
EVENT_DIALOG_BOX = (75, 10, 450, 266)
ACKNOWLEDGE = (75 + 195 + 87, 10 + 196 + 28)


def plain(image, box):
    """The box holds one colour only: nothing is drawn there."""
    return len(set(image.crop(box).getdata())) == 1


class AlarmAcknowledgeAfterLogin(unittest.TestCase):
    def setUp(self):
        self.panel = PanelSession(OVERALL_LIMIT, static=True)

    def tearDown(self):
        self.panel.close()

    def test_test_alarm_is_acknowledged_from_its_event_dialog(self):
        panel = self.panel
        panel.start()
        home = panel.log_in(panel.enter_home(), 7)
        alarms = panel.go(home, ALARMS_FROM_HOME)

        panel.tap_and_wait(alarms, *TEST_ALARM, FIRST_SLOT, "the test alarm in its slot")
        alarms = panel.steady((0, 0, 480, 272), "the Alarms screen with the alarm")
        panel.tap_and_wait(alarms, *ACTIVE_ALARMS, (0, 0, 480, 272), "the event overview")
        overview = panel.steady((0, 0, 480, 272), "the event overview")
        self.assertFalse(plain(overview, FIRST_DISPLAY), "one event display shows the alarm")
        self.assertTrue(plain(overview, SECOND_DISPLAY), "the other displays are hidden")

        panel.tap_and_wait(overview, *DETAILS, EVENT_DIALOG_BOX, "the event dialog")
        event = panel.steady((0, 0, 480, 272), "the event dialog")
        self.assertNotEqual(overview.getpixel(ACKNOWLEDGE), event.getpixel(ACKNOWLEDGE),
                            "the acknowledge key")
        panel.tap(*ACKNOWLEDGE)
        panel.wait(lambda image: plain(image, FIRST_DISPLAY), "the overview without alarms")


if __name__ == "__main__":
    unittest.main()
