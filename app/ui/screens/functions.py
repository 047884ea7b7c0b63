# Browsing the units' functions and variables, and live values (added).
from parts import SCREEN_CONTROL_BASE, screen
from ribbons import ribbon
from uisource import Screen

RIBBON_FUNCTION_SV = 24  # (0, 80, 5, 24): the function ribbon A shows
TEMPERATURES = 2  # display group 2 of the function: the air temperatures
LIVE_VALUES = SCREEN_CONTROL_BASE + 32


def _live_values():
    live = screen(Screen, 48, "ui.title.live_values", "ui.desc.live_values", added=True)
    live.widgets.append(ribbon(0, 28, 480, 96, LIVE_VALUES, RIBBON_FUNCTION_SV, shown=3,
                               group=TEMPERATURES, high_unit=True, low_fractions=True))
    return live


SCREENS = [
    screen(Screen, 46, "ui.title.functions", "ui.desc.functions", added=True),
    screen(Screen, 47, "ui.title.variables", "ui.desc.variables", added=True),
    _live_values(),
]
