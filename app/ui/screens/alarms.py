# Alarms and their acknowledgement (added); the acknowledge screen hides
# while no alarm function is active (list 2).
from parts import BAR_HEIGHT, BAR_Y, CENTRED, SCREEN_CONTROL_BASE, SHOWN, screen
from uisource import Action, ButtonInfo, DapArray, EventDisplay, Screen, Widget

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

# The five active-alarm slots (added), newest first; touching one shows its
# event in the event dialog.
FIRST_SLOT = 29042
SLOTS = 5
SLOT_HEIGHT = 44
SLOT_BASE = SCREEN_CONTROL_BASE + 40
LEVEL_BITMAPS = ["VOID", "INFO", "WARNING", "ALARM_ACTIVE", "FAULT"]
LEVEL_COLORS = ["TEXT", "TEXT", "ACCENT", "ALARM", "ALARM"]
LEFT_VCENTRED = 12
for _slot in range(SLOTS):
    _source = DapArray([(0, 0, 0, FIRST_SLOT + _slot)])
    SCREENS[0].widgets.append(Widget(
        "OBJ_EVENTDISPLAY", 8, 8 + SLOT_HEIGHT * _slot, 464, SLOT_HEIGHT - 4, SLOT_BASE + _slot,
        wflags=SHOWN, cflags=LEFT_VCENTRED, actions=[Action("CA_INPUTVMVAL", _source)],
        options=EventDisplay(_source, button=ButtonInfo(button_type="MENU", text_offset=(36, 0),
                                                        image_offset=(6, 0)),
                             bitmaps=LEVEL_BITMAPS, main_colors=LEVEL_COLORS,
                             details_colors=["TEXT"] * 5, main_font="LATO_14",
                             details_font="LATO_14")))
