# The popups: 0-7 as this build has them, 8 and 9 added.
from eventdisplays import slot_display
from parts import (ALARM_SUMMARY_POPUP, CENTRED, POPUP_BUTTON_SIZE, POPUP_CONTROL_BASE,
                   POPUP_CONTROL_STRIDE, SCREEN_CONTROL_BASE, popup_buttons)
from uisource import (Action, ButtonInfo, DapArray, OnSuccess, Popup, StaticText, UserLevelPw,
                      VmVal, Widget)
from value_rows import SHOWN, text_button

ALARM_RECT = (75, 10, 375, 256)
CONFIRM_PASS_RECT = (135, 70, 254, 140)
STANDBY_RECT = (140, 96, 200, 80)
CONFIRM_RECT = (90, 56, 300, 160)
STANDBY_BUTTON = POPUP_CONTROL_BASE + POPUP_CONTROL_STRIDE * 8


def standby_widgets():
    """"Touch to continue" on a button over the whole popup that closes it
    and goes back to the screen that was left."""
    return [Widget("OBJ_BUTTON", 0, 0, STANDBY_RECT[2], STANDBY_RECT[3], STANDBY_BUTTON,
                   font="LATO_18", color="TEXT", wflags=SHOWN, cflags=CENTRED,
                   actions=[Action("CA_ENDPOPUP", 8), Action("CA_PREVSCREEN")],
                   options=ButtonInfo(text="standby.touch", button_type="ACTION"))]


def popup(id, title, description, rect, widgets=(), **kwargs):
    return Popup(id, title, description, rect=rect,
                 widgets=popup_buttons(id, rect[2]) + list(widgets), **kwargs)


def first_id(popup_id):
    """The first id after the popup's close and help buttons."""
    return POPUP_CONTROL_BASE + POPUP_CONTROL_STRIDE * popup_id + 2


def question(popup_id, w, h, text):
    """The popup's text below its close and help buttons."""
    return Widget("OBJ_TEXT", 8, POPUP_BUTTON_SIZE + 4, w - 16, h - POPUP_BUTTON_SIZE - 60,
                  first_id(popup_id), font="LATO_14", color="TEXT", wflags=SHOWN, cflags=12,
                  options=StaticText(text))


# ConfirmPass (3): the password; on success the mode buttons of
# AccountSettings appear and the popup closes.
USER_LEVEL = (0, 89, 0, 0)
# Screen 7's hidden mode keys (its content starts 32 above the screen's base).
MODE_BUTTONS = [SCREEN_CONTROL_BASE + 32 + 10 + n for n in range(4)]


def confirm_pass_rows():
    w, h = CONFIRM_PASS_RECT[2], CONFIRM_PASS_RECT[3]
    shown = [Action("CA_SHOWCONTROL", id) for id in MODE_BUTTONS]
    return [
        question(3, w, h, "ui.desc.confirm_pass"),
        text_button(8, h - 52, w - 16, 44, first_id(3) + 1, "edit.password",
                    [Action("CA_INPUTUSERLEVELPW", UserLevelPw("edit.password", USER_LEVEL)),
                     OnSuccess(shown + [Action("CA_ENDPOPUP", 3)])]),
    ]


# Confirm (9): the factory reset; "Yes" sends the reset command (31) to the
# command variable, whose persistence handling clears the image and restarts.
COMMAND = (0, 0, 0, 4045)
FACTORY_RESET = 31


def confirm_rows():
    w, h = CONFIRM_RECT[2], CONFIRM_RECT[3]
    key = (w - 24) // 2
    return [
        question(9, w, h, "reset.question"),
        text_button(8, h - 52, key, 44, first_id(9) + 1, "reset.yes",
                    [Action("CA_SETVMVAL", VmVal(DapArray([COMMAND]), FACTORY_RESET)),
                     Action("CA_ENDPOPUP", 9)]),
        text_button(w - 8 - key, h - 52, key, 44, first_id(9) + 2, "reset.no",
                    [Action("CA_ENDPOPUP", 9)]),
    ]


# The alarm popups of the classes Warning, Alarm and Fault (added rows): the
# first active alarm, the class's name, close and help; the modal ones (a new
# event the operator must see) also acknowledge. Slots fill in the order the
# alarms are raised, so a class raised alone has its event in the first one
# (the summary popup 7 lists all five). Popups 0-2 are the non-modal and 4-6
# the modal ones of classes 1-3; closing a modal one without acknowledging
# leaves the non-modal one of its class as a reminder.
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
        slot_display(5, 48, width - 10, 38, base + 1, 0),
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
    if modal:
        close = shown.widgets[0]
        close.actions.insert(0, Action("CA_SHOWPOPUP", NON_MODAL_ALARM_POPUPS[alarm_class - 1]))
    shown.widgets += alarm_rows(id, alarm_class, modal)
    return shown


# The alarm summary (7): the five active-alarm slots under their heading.
ACTIVE_SLOTS = 5
SLOT_PITCH = 40


def alarm_summary_rows():
    base = first_id(ALARM_SUMMARY_POPUP)
    width = ALARM_RECT[2]
    return [Widget("OBJ_TEXT", 10, 0, width - 84, 32, base, font="LATO_18", color="TEXT",
                   wflags=SHOWN, cflags=12, added=True, options=StaticText("alarms.active"))] + [
        slot_display(5, 40 + SLOT_PITCH * n, width - 10, SLOT_PITCH - 2, base + 1 + n, n)
        for n in range(ACTIVE_SLOTS)]


POPUPS = [
    alarm_popup(0, 1),
    alarm_popup(1, 2),
    alarm_popup(2, 3),
    popup(3, "ui.title.confirm_pass", "ui.desc.confirm_pass", CONFIRM_PASS_RECT,
          confirm_pass_rows()),
    alarm_popup(4, 1, modal=True),
    alarm_popup(5, 2, modal=True),
    alarm_popup(6, 3, modal=True),
    popup(ALARM_SUMMARY_POPUP, "ui.title.alarm", "ui.desc.alarm", ALARM_RECT,
          alarm_summary_rows()),
    # The screen saver's popup over the standby screen.
    Popup(8, "ui.title.standby", "ui.desc.standby_popup", rect=STANDBY_RECT, transparent=True,
          widgets=standby_widgets(), added=True),
    # The factory-reset question of the service screen.
    popup(9, "ui.title.confirm", "ui.desc.confirm", CONFIRM_RECT, confirm_rows(), modal=True,
          added=True),
]
