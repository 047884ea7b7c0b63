# The screen saver's screen (added): the outdoor temperature in large type on
# a gradient (the clock comes with the controls). The touch that wakes the
# panel is swallowed; the next touch goes back to the screen that was left.
from controller import OUTDOOR_AIR
from displays import value_display
from parts import DISPLAY_HEIGHT, DISPLAY_WIDTH, SCREEN_CONTROL_BASE, SHOWN
from uisource import Action, ButtonInfo, Drawing, Screen, Widget

VERTICAL_GRADIENT = 4
VALUE_WIDTH = 240
VALUE_HEIGHT = 56

_GRADIENT = Widget("OBJ_DRAWING", 0, 0, DISPLAY_WIDTH, DISPLAY_HEIGHT, SCREEN_CONTROL_BASE + 1,
                   wflags=SHOWN, options=Drawing(VERTICAL_GRADIENT, "BACKGROUND", "ACCENT"))
_OUTDOOR = value_display((DISPLAY_WIDTH - VALUE_WIDTH) // 2, (DISPLAY_HEIGHT - VALUE_HEIGHT) // 2,
                         VALUE_WIDTH, VALUE_HEIGHT, SCREEN_CONTROL_BASE + 2, OUTDOOR_AIR,
                         font="LATO_24")
# Over everything, without a face of its own.
_BACK = Widget("OBJ_BUTTON", 0, 0, DISPLAY_WIDTH, DISPLAY_HEIGHT, SCREEN_CONTROL_BASE,
               wflags=SHOWN, actions=[Action("CA_PREVSCREEN")], options=ButtonInfo())

SCREENS = [Screen(44, "ui.title.standby", "ui.desc.standby",
                  widgets=[_GRADIENT, _OUTDOOR, _BACK], added=True)]
