# The welcome screen, shown after start-up: the fan logo beside a start
# button that leads to the home screen, the welcome under them.
from parts import CENTRED, DISPLAY_WIDTH, SCREEN_CONTROL_BASE, SHOWN, start_button
from uisource import Screen, StaticText, Widget

HOME = 13
LOGO_SIZE = 96
LOGO_GAP = 16


def _logo_beside(button):
    """The logo left of the button, centred on it vertically."""
    x = button.x - LOGO_GAP - LOGO_SIZE
    y = button.y + (button.h - LOGO_SIZE) // 2
    return Widget("OBJ_BMP", x, y, LOGO_SIZE, LOGO_SIZE, SCREEN_CONTROL_BASE + 1,
                  bitmap="FAN_LOGO", wflags=SHOWN)


WELCOME_Y = 200
WELCOME_HEIGHT = 32


def _welcome():
    return Widget("OBJ_TEXT", 0, WELCOME_Y, DISPLAY_WIDTH, WELCOME_HEIGHT, SCREEN_CONTROL_BASE + 2,
                  font="LATO_24", color="TEXT", wflags=SHOWN, cflags=CENTRED,
                  options=StaticText("screen.welcome"))


_START = start_button(HOME)
SCREENS = [Screen(32, "ui.title.welcome", "ui.desc.welcome",
                  widgets=[_START, _logo_beside(_START), _welcome()])]
