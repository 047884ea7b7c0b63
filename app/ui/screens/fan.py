# Fan stages and speeds.
from controller import (EXTRACT_FAN_FAULT, EXTRACT_FAN_ON, FAN_STAGE, SUPPLY_FAN_FAULT,
                        SUPPLY_FAN_ON)
from displays import value_display
from parts import SCREEN_CONTROL_BASE, screen
from uisource import Screen, Timer, Widget

# The boost timer: a single shot of 30 minutes that the boost actions start.
BOOST_TIMER_ID = SCREEN_CONTROL_BASE + 64
BOOST_MINUTES = 30
MS_PER_MINUTE = 60 * 1000
SINGLE_SHOT = 1
# The stage and the fan bits, each with its unit, address and function below.
CONTENT = SCREEN_CONTROL_BASE + 32
FAN_VALUES = [(FAN_STAGE, "tpl.fan_stage"), (SUPPLY_FAN_ON, "tpl.supply_fan_on"),
              (EXTRACT_FAN_ON, "tpl.extract_fan_on"), (SUPPLY_FAN_FAULT, "tpl.supply_fan_fault"),
              (EXTRACT_FAN_FAULT, "tpl.extract_fan_fault")]
COLUMN_WIDTH = 228
ROW_HEIGHT = 72


def _fan_values():
    return [value_display(8 + (COLUMN_WIDTH + 8) * (n % 2), 8 + ROW_HEIGHT * (n // 2),
                          COLUMN_WIDTH, ROW_HEIGHT - 8, CONTENT + n, dap, template, flags=0,
                          lower=True)
            for n, (dap, template) in enumerate(FAN_VALUES)]


def _fan_screen():
    fan = screen(Screen, 12, "ui.title.fan", "ui.desc.fan")
    fan.widgets += _fan_values()
    fan.widgets.append(Widget("OBJ_TIMER", 0, 0, 0, 0, BOOST_TIMER_ID,
                              options=Timer(BOOST_MINUTES * MS_PER_MINUTE, SINGLE_SHOT)))
    return fan


SCREENS = [_fan_screen()]
