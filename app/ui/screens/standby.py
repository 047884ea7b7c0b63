# The screen saver's screen (added): the outdoor temperature in large type
# over the whole screen (the clock comes with the controls). The touch that
# wakes the panel is swallowed; the next touch anywhere goes back to the
# screen that was left: the display itself is the button.
from controller import OUTDOOR_AIR
from displays import NUMBER
from parts import CENTRED, DISPLAY_HEIGHT, DISPLAY_WIDTH, SCREEN_CONTROL_BASE, SHOWN
from uisource import Action, ButtonInfo, DapArray, Screen, ValueDisplay, Widget

_OUTDOOR = Widget("OBJ_VMDISPLAY", 0, 0, DISPLAY_WIDTH, DISPLAY_HEIGHT, SCREEN_CONTROL_BASE,
                  font="LATO_24", color="TEXT", wflags=SHOWN, cflags=CENTRED,
                  actions=[Action("CA_PREVSCREEN")],
                  options=ValueDisplay(DapArray([OUTDOOR_AIR]),
                                       ButtonInfo("tpl.outdoor_air", "MENU"), flags=NUMBER))

SCREENS = [Screen(44, "ui.title.standby", "ui.desc.standby", widgets=[_OUTDOOR], added=True)]
