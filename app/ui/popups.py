# The popups: 0-7 as this build has them, 8 and 9 added.
from parts import popup_buttons
from uisource import Popup

ALARM_RECT = (75, 10, 375, 256)
CONFIRM_PASS_RECT = (135, 70, 254, 140)
STANDBY_RECT = (140, 96, 200, 80)
CONFIRM_RECT = (90, 56, 300, 160)


def popup(id, title, description, rect, **kwargs):
    return Popup(id, title, description, rect=rect, widgets=popup_buttons(id, rect[2]), **kwargs)


POPUPS = [
    popup(0, "ui.title.alarm", "ui.desc.alarm", ALARM_RECT),
    popup(1, "ui.title.alarm", "ui.desc.alarm", ALARM_RECT),
    popup(2, "ui.title.alarm", "ui.desc.alarm", ALARM_RECT),
    popup(3, "ui.title.confirm_pass", "ui.desc.confirm_pass", CONFIRM_PASS_RECT),
    popup(4, "ui.title.alarm", "ui.desc.alarm", ALARM_RECT, modal=True),
    popup(5, "ui.title.alarm", "ui.desc.alarm", ALARM_RECT, modal=True),
    popup(6, "ui.title.alarm", "ui.desc.alarm", ALARM_RECT, modal=True),
    popup(7, "ui.title.alarm", "ui.desc.alarm", ALARM_RECT),
    # The screen saver's popup over the standby screen.
    popup(8, "ui.title.standby", "ui.desc.standby_popup", STANDBY_RECT, transparent=True,
          added=True),
    # The factory-reset question of the service screen.
    popup(9, "ui.title.confirm", "ui.desc.confirm", CONFIRM_RECT, modal=True, added=True),
]
