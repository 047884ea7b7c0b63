# Alarms and their acknowledgement (added); the acknowledge screen hides
# while no alarm function is active (list 2).
from eventdisplays import history_display, slot_display
from listrows import ALARM_FUNCTION_SV, browser_list
from parts import (BAR_HEIGHT, BAR_Y, CENTRED, NARROW_WIDTH, SCREEN_CONTROL_BASE, SHOWN, screen,
                   shown_from_level)
from uisource import Action, ButtonInfo, DapArray, DsList, Screen, VmList, VmVal, Widget
from titles import named

ACTIVE_ALARMS_LIST = 2

SCREENS = [
    screen(Screen, 40, "ui.title.alarms", "ui.desc.alarms", added=True),
    screen(Screen, 45, "ui.title.acknowledge", "ui.desc.acknowledge",
           lists=[ACTIVE_ALARMS_LIST], added=True),
]

# The history and the active alarms, in the navigation bar after the alarm
# keys (added): the event overview of each. The bar's keys are as narrow as
# its navigation keys, which leaves room for the screen's name.
HISTORY = DapArray([(0, 0, 0, 29040)])
BAR_KEY = NARROW_WIDTH
OVERVIEW_BUTTONS = [  # x, id, face, action
    (6 * BAR_KEY, SCREEN_CONTROL_BASE + 24, "HISTORY", Action("CA_INPUTVMVAL", HISTORY)),
    (7 * BAR_KEY, SCREEN_CONTROL_BASE + 25, "LIST", Action("CA_SHOWALARMS")),
]
for _x, _id, _face, _action in OVERVIEW_BUTTONS:
    SCREENS[0].widgets.append(Widget(
        "OBJ_BUTTON", _x, BAR_Y, BAR_KEY, BAR_HEIGHT, _id, bitmap=_face, wflags=SHOWN,
        cflags=CENTRED, actions=[_action], options=ButtonInfo(button_type="NAV")))

# The acknowledge screen: the summaries of the alarm functions with an active
# alarm, and a button that acknowledges the chosen one (value 2).
ALARM_SUMMARY = 0
ACKNOWLEDGE_VALUE = 2
ACK_LIST = SCREEN_CONTROL_BASE + 40
# Screen variable 27 picks the list entry, so list and button name one function.
ACTIVE_SUMMARIES = VmList(ACTIVE_ALARMS_LIST, [ALARM_SUMMARY], sv=ALARM_FUNCTION_SV,
                          list_sv=ALARM_FUNCTION_SV)
SCREENS[1].widgets += [
    browser_list(5, 30, 300, 160, ACK_LIST, "LIST_DS", DsList(ACTIVE_SUMMARIES)),
    Widget("OBJ_BUTTON", 320, 30, 150, 40, ACK_LIST + 1, font="LATO_14", color="TEXT",
           wflags=SHOWN, cflags=CENTRED,
           actions=[Action("CA_SETVMVAL", VmVal(ACTIVE_SUMMARIES, ACKNOWLEDGE_VALUE))],
           options=ButtonInfo(text="lists.ack", button_type="ACTION")),
]
# The five active alarms and the history entry that screen variable 25
# picks (the newest by default), one event display each (added).
EVENT_INDEX_SV = 25
SLOTS = 5
DISPLAY_X, DISPLAY_W, DISPLAY_H = 5, 470, 38
FIRST_DISPLAY = SCREEN_CONTROL_BASE + 32
HISTORY_Y = 192
SLOT_DISPLAYS = [slot_display(DISPLAY_X, DISPLAY_H * k, DISPLAY_W, DISPLAY_H, FIRST_DISPLAY + k, k)
                 for k in range(SLOTS)]
# Touching a slot shows its event in the event dialog.
for _display in SLOT_DISPLAYS:
    _display.actions = [Action("CA_INPUTVMVAL", _display.options.source)]
SCREENS[0].widgets += SLOT_DISPLAYS
SCREENS[0].widgets.append(history_display(DISPLAY_X, HISTORY_Y, DISPLAY_W, DISPLAY_H,
                                          FIRST_DISPLAY + SLOTS, EVENT_INDEX_SV))
# Acknowledge and the test alarms, in the navigation bar after its target
# (added): acknowledge writes 2 to (0, 90, 0, 0); each test writes 1 to its
# class's test variable (a warning, an alarm, a fault). Their faces are the
# acknowledge check and the icons of alarm levels 2-4. Each shows from the
# write level of its variable on: below it the write would be refused, and a
# test alarm is the service's, not the operator's.
ACKNOWLEDGE = 2
RAISE = 1
ACKNOWLEDGE_LEVEL = 1  # the alarm summary's write level
TEST_LEVEL = 7  # the class variables' write level
ALARM_BUTTONS = [  # x, id, face, variable of (0, 90, 0), value, level
    (2 * BAR_KEY, SCREEN_CONTROL_BASE + 26, "ACKNOWLEDGE", 0, ACKNOWLEDGE, ACKNOWLEDGE_LEVEL),
    (3 * BAR_KEY, SCREEN_CONTROL_BASE + 27, "WARNING", 1, RAISE, TEST_LEVEL),
    (4 * BAR_KEY, SCREEN_CONTROL_BASE + 28, "ALARM_ACTIVE", 2, RAISE, TEST_LEVEL),
    (5 * BAR_KEY, SCREEN_CONTROL_BASE + 29, "FAULT", 3, RAISE, TEST_LEVEL),
]
for _x, _id, _face, _var, _value, _level in ALARM_BUTTONS:
    SCREENS[0].widgets.append(Widget(
        "OBJ_BUTTON", _x, BAR_Y, BAR_KEY, BAR_HEIGHT, _id, bitmap=_face, wflags=SHOWN,
        cflags=CENTRED,
        actions=[Action("CA_SETVMVAL", VmVal(DapArray([(0, 90, 0, _var)]), _value))],
        options=ButtonInfo(button_type="NAV")))
    SCREENS[0].events += shown_from_level(_level, _id)

# Each screen with its name in its bar.
SCREENS = named(SCREENS)
