# The panel's settings (added): the menu and its pages.
from parts import CENTRED, SCREEN_CONTROL_BASE, SHOWN, screen
from uisource import Action, ButtonInfo, Screen, Widget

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
