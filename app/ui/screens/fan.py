# Fan stages and speeds.
from parts import SCREEN_CONTROL_BASE, screen
from uisource import Screen, Timer, Widget

# The boost timer: a single shot of 30 minutes that the boost actions start.
BOOST_TIMER_ID = SCREEN_CONTROL_BASE + 64
BOOST_MINUTES = 30
MS_PER_MINUTE = 60 * 1000
SINGLE_SHOT = 1


def _fan_screen():
    fan = screen(Screen, 12, "ui.title.fan", "ui.desc.fan")
    fan.widgets.append(Widget("OBJ_TIMER", 0, 0, 0, 0, BOOST_TIMER_ID,
                              options=Timer(BOOST_MINUTES * MS_PER_MINUTE, SINGLE_SHOT)))
    return fan


SCREENS = [_fan_screen()]
