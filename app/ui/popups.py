# The popups: 0-7 as this build has them, 8 and 9 added.
from eventdisplays import slot_display
from parts import CENTRED, POPUP_CONTROL_BASE, POPUP_CONTROL_STRIDE, SHOWN, popup_buttons
from uisource import Action, ButtonInfo, DapArray, Popup, StaticText, VmVal, Widget

ALARM_RECT = (75, 10, 375, 256)
CONFIRM_PASS_RECT = (135, 70, 254, 140)
STANDBY_RECT = (140, 96, 200, 80)
CONFIRM_RECT = (90, 56, 300, 160)


def popup(id, title, description, rect, **kwargs):
    return Popup(id, title, description, rect=rect, widgets=popup_buttons(id, rect[2]), **kwargs)


# The alarm popups of the classes Warning, Alarm and Fault (added rows): the
# active event of the class, the class's name, close and help; the modal
# ones (a new event the operator must see) also acknowledge. Popups 0-2 are
# the non-modal and 4-6 the modal ones of classes 1-3.
ALARM_CLASS_NAMES = ["evt.warning", "evt.alarm", "evt.fault"]
ALARM_SUMMARY = DapArray([(0, 90, 0, 0)])
ACKNOWLEDGE_ALL = 2  # written to the summary: ends and clears every alarm of its function
NON_MODAL_ALARM_POPUPS = [0, 1, 2]
MODAL_ALARM_POPUPS = [4, 5, 6]


def alarm_rows(popup_id, alarm_class, modal):
    base = POPUP_CONTROL_BASE + POPUP_CONTROL_STRIDE * popup_id + 2
    width = ALARM_RECT[2]
    rows = [
        Widget("OBJ_TEXT", 10, 0, width - 84, 32, base, font="LATO_18", color="TEXT",
               wflags=SHOWN, cflags=12, added=True,
               options=StaticText(ALARM_CLASS_NAMES[alarm_class - 1])),
        slot_display(5, 48, width - 10, 38, base + 1, alarm_class - 1),
    ]
    if modal:
        rows.append(Widget(
            "OBJ_BUTTON", (width - 160) // 2, ALARM_RECT[3] - 56, 160, 44, base + 2,
            font="LATO_18", color="TEXT", wflags=SHOWN, cflags=CENTRED, added=True,
            actions=[Action("CA_SETVMVAL", VmVal(ALARM_SUMMARY, ACKNOWLEDGE_ALL)),
                     Action("CA_ENDPOPUP", popup_id)],
            options=ButtonInfo(text="ui.title.acknowledge", button_type="ACTION")))
    return rows


def alarm_popup(id, alarm_class, modal=False):
    shown = popup(id, "ui.title.alarm", "ui.desc.alarm", ALARM_RECT, modal=modal)
    shown.widgets += alarm_rows(id, alarm_class, modal)
    return shown


POPUPS = [
    alarm_popup(0, 1),
    alarm_popup(1, 2),
    alarm_popup(2, 3),
    popup(3, "ui.title.confirm_pass", "ui.desc.confirm_pass", CONFIRM_PASS_RECT),
    alarm_popup(4, 1, modal=True),
    alarm_popup(5, 2, modal=True),
    alarm_popup(6, 3, modal=True),
    popup(7, "ui.title.alarm", "ui.desc.alarm", ALARM_RECT),
    # The screen saver's popup over the standby screen.
    popup(8, "ui.title.standby", "ui.desc.standby_popup", STANDBY_RECT, transparent=True,
          added=True),
    # The factory-reset question of the service screen.
    popup(9, "ui.title.confirm", "ui.desc.confirm", CONFIRM_RECT, modal=True, added=True),
]
