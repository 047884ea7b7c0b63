# The panel's settings (added): the menu and its pages.
from displays import value_display
from parts import CENTRED, SCREEN_CONTROL_BASE, SHOWN, screen
from uisource import Action, ButtonInfo, DapArray, Screen, VmVal, Widget

SCREENS = [
    screen(Screen, 34, "ui.title.settings", "ui.desc.settings", added=True),
    screen(Screen, 35, "ui.title.language", "ui.desc.language", added=True),
    screen(Screen, 36, "ui.title.clock", "ui.desc.clock", added=True),
    screen(Screen, 37, "ui.title.display", "ui.desc.display", added=True),
    screen(Screen, 38, "ui.title.sound", "ui.desc.sound", added=True),
]

# The clock screen's "Set time" (added): the date-and-time picker of the
# panel's clock.
SET_TIME = Widget("OBJ_BUTTON", 20, 60, 200, 56, SCREEN_CONTROL_BASE + 16, font="LATO_18",
                  color="TEXT", wflags=SHOWN, cflags=CENTRED, actions=[Action("CA_INPUTTIME")],
                  options=ButtonInfo(text="clock.set_time", button_type="ACTION"))
next(s for s in SCREENS if s.id == 36).widgets.append(SET_TIME)

# Language and skin (screen 35) and the piezo (screen 38), added: a value
# display of each setting between a step down and a step up.

ROW_X, ROW_W, ROW_H, ROW_GAP = 16, 448, 48, 8
STEP_W = 56


def stepped_row(y, id, dap, template, down, up):
    """down, up: the bitmaps of the step buttons (CA_DECVMVAL, CA_INCVMVAL)."""
    target = VmVal(DapArray([dap]))
    display_x = ROW_X + STEP_W + ROW_GAP
    display_w = ROW_W - 2 * (STEP_W + ROW_GAP)
    return [
        Widget("OBJ_BUTTON", ROW_X, y, STEP_W, ROW_H, id, bitmap=down, wflags=SHOWN,
               cflags=CENTRED, actions=[Action("CA_DECVMVAL", target)],
               options=ButtonInfo(button_type="NAV")),
        value_display(display_x, y, display_w, ROW_H, id + 1, dap, template),
        Widget("OBJ_BUTTON", ROW_X + ROW_W - STEP_W, y, STEP_W, ROW_H, id + 2, bitmap=up,
               wflags=SHOWN, cflags=CENTRED, actions=[Action("CA_INCVMVAL", target)],
               options=ButtonInfo(button_type="NAV")),
    ]


def stepped_rows(rows, down, up):
    widgets = []
    for n, (dap, template) in enumerate(rows):
        widgets += stepped_row(16 + (ROW_H + ROW_GAP) * n, SCREEN_CONTROL_BASE + 32 + 3 * n, dap,
                               template, down, up)
    return widgets


LANGUAGE_ROWS = [((0, 80, 0, 0), "tpl.language"), ((0, 80, 0, 1), "tpl.skin")]
SOUND_ROWS = [((0, 80, 7, 0), "tpl.piezo_mode"), ((0, 80, 7, 2), "tpl.piezo_frequency"),
              ((0, 80, 7, 3), "tpl.piezo_on_time")]
next(s for s in SCREENS if s.id == 35).widgets += stepped_rows(LANGUAGE_ROWS, "PAGE_LEFT",
                                                               "PAGE_RIGHT")
next(s for s in SCREENS if s.id == 38).widgets += stepped_rows(SOUND_ROWS, "MINUS", "PLUS")
