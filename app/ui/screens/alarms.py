# Alarms and their acknowledgement (added); the acknowledge screen hides
# while no alarm function is active (list 2).
from parts import BAR_HEIGHT, BAR_Y, CENTRED, SCREEN_CONTROL_BASE, SHOWN, screen
from uisource import Action, ButtonInfo, DapArray, Screen, VmVal, Widget

ACTIVE_ALARMS_LIST = 2

SCREENS = [
    screen(Screen, 40, "ui.title.alarms", "ui.desc.alarms", added=True),
    screen(Screen, 45, "ui.title.acknowledge", "ui.desc.acknowledge",
           lists=[ACTIVE_ALARMS_LIST], added=True),
]

# The history and the active alarms, in the navigation bar's free x 320-431
# (added): the event overview of each.
HISTORY = DapArray([(0, 0, 0, 29040)])
OVERVIEW_BUTTONS = [  # x, id, caption, action
    (320, SCREEN_CONTROL_BASE + 24, "alarms.history", Action("CA_INPUTVMVAL", HISTORY)),
    (376, SCREEN_CONTROL_BASE + 25, "alarms.active", Action("CA_SHOWALARMS")),
]
for _x, _id, _caption, _action in OVERVIEW_BUTTONS:
    SCREENS[0].widgets.append(Widget(
        "OBJ_BUTTON", _x, BAR_Y, 56, BAR_HEIGHT, _id, font="LATO_14", color="TEXT",
        wflags=SHOWN, cflags=CENTRED, actions=[_action],
        options=ButtonInfo(text=_caption, button_type="NAV")))

# Acknowledge and the test alarms, in the free middle of the navigation bar
# (added): acknowledge writes 2 to (0, 90, 0, 0); each test writes 1 to its
# class's test variable (a warning, an alarm, a fault).
ACKNOWLEDGE = 2
RAISE = 1
ALARM_BUTTONS = [  # x, id, caption, variable of (0, 90, 0), value
    (96, SCREEN_CONTROL_BASE + 26, "alarms.ack", 0, ACKNOWLEDGE),
    (152, SCREEN_CONTROL_BASE + 27, "alarms.testWarning", 1, RAISE),
    (208, SCREEN_CONTROL_BASE + 28, "alarms.testAlarm", 2, RAISE),
    (264, SCREEN_CONTROL_BASE + 29, "alarms.testFault", 3, RAISE),
]
for _x, _id, _caption, _var, _value in ALARM_BUTTONS:
    SCREENS[0].widgets.append(Widget(
        "OBJ_BUTTON", _x, BAR_Y, 56, BAR_HEIGHT, _id, font="LATO_14", color="TEXT",
        wflags=SHOWN, cflags=CENTRED,
        actions=[Action("CA_SETVMVAL", VmVal(DapArray([(0, 90, 0, _var)]), _value))],
        options=ButtonInfo(text=_caption, button_type="NAV")))
