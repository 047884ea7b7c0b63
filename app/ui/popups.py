# The popups: 0-7 as this build has them, 8 and 9 added.
from parts import POPUP_CONTROL_BASE, POPUP_CONTROL_STRIDE, SHOWN, popup_buttons
from uisource import Action, ButtonInfo, Popup, Widget

ALARM_RECT = (75, 10, 375, 256)
CONFIRM_PASS_RECT = (135, 70, 254, 140)
STANDBY_RECT = (140, 96, 200, 80)
CONFIRM_RECT = (90, 56, 300, 160)
CENTRED = 2 | 12
STANDBY_BUTTON = POPUP_CONTROL_BASE + POPUP_CONTROL_STRIDE * 8


def standby_widgets():
    """"Touch to continue" on a button over the whole popup that closes it
    and goes back to the screen that was left."""
    return [Widget("OBJ_BUTTON", 0, 0, STANDBY_RECT[2], STANDBY_RECT[3], STANDBY_BUTTON,
                   font="LATO_18", color="TEXT", wflags=SHOWN, cflags=CENTRED,
                   actions=[Action("CA_ENDPOPUP", 8), Action("CA_PREVSCREEN")],
                   options=ButtonInfo(text="standby.touch", button_type="ACTION"))]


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
    Popup(8, "ui.title.standby", "ui.desc.standby_popup", rect=STANDBY_RECT, transparent=True,
          widgets=standby_widgets(), added=True),
    # The factory-reset question of the service screen.
    popup(9, "ui.title.confirm", "ui.desc.confirm", CONFIRM_RECT, modal=True, added=True),
]
