# The welcome screen, shown after start-up: the fan logo beside a start
# button that leads to the home screen.
from parts import SCREEN_CONTROL_BASE, SHOWN, start_button
from uisource import Screen, Widget

HOME = 13
LOGO_SIZE = 96
LOGO_GAP = 16


def _logo_beside(button):
    """The logo left of the button, centred on it vertically."""
    x = button.x - LOGO_GAP - LOGO_SIZE
    y = button.y + (button.h - LOGO_SIZE) // 2
    return Widget("OBJ_BMP", x, y, LOGO_SIZE, LOGO_SIZE, SCREEN_CONTROL_BASE + 1,
                  bitmap="FAN_LOGO", wflags=SHOWN)


_START = start_button(HOME)
SCREENS = [Screen(32, "ui.title.welcome", "ui.desc.welcome",
                  widgets=[_START, _logo_beside(_START)])]
