# Fan stages and speeds.
from controller import (EXTRACT_FAN_FAULT, EXTRACT_FAN_ON, FAN_STAGE, SUPPLY_FAN_FAULT,
                        SUPPLY_FAN_ON)
from displays import value_display
from parts import BAR_Y, CENTRED, NARROW_WIDTH, SCREEN_CONTROL_BASE, SHOWN, from_level, screen
from uisource import (Action, ButtonInfo, Cmp, Condition, DapArray, Screen, Timer, TimerRef,
                      VmEvent, VmVal, Widget)
from titles import named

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
                          COLUMN_WIDTH, ROW_HEIGHT - 8, CONTENT + n, dap, template, flags=0)
            for n, (dap, template) in enumerate(FAN_VALUES)]


# Boost: the stage goes to high for the timer's time, then back to normal;
# Stop ends it early and returns to the stage that ran before the boost,
# which screen variable 35 keeps while the stage is not high. The buttons
# sit in the navigation bar after back, the screen's name after them.
BOOST_BUTTONS = SCREEN_CONTROL_BASE + 16  # boost, extend, stop
BOOST_STAGE = 3
NORMAL_STAGE = 2
STAGE_BEFORE_BOOST = (0, 80, 5, 35)
BOOST_LEVEL = 3  # the fan stage's write level
UNMANAGED = 0x04  # a value action that leaves the row alone and writes at any level
BUTTON_WIDTH = 90
BUTTON_FONT = "LATO_14"  # "Verlängern" fits the narrow keys
BUTTON_X = [NARROW_WIDTH + 4 + (BUTTON_WIDTH + 4) * n for n in range(3)]
BUTTON_HEIGHT = 40


def _boost_buttons():
    stage = DapArray([FAN_STAGE])
    timer = TimerRef(BOOST_TIMER_ID)
    rows = [
        ("fan.boost", [Action("CA_SETVMVAL", VmVal(stage, BOOST_STAGE)),
                       Action("CA_STARTTIMER", timer)]),
        ("fan.extend", [Action("CA_RESETTIMER", timer)]),
        ("fan.stop", [Action("CA_STOPTIMER", timer),
                      Action("CA_COPYVMVAL", VmVal(stage, DapArray([STAGE_BEFORE_BOOST])))]),
    ]
    return [Widget("OBJ_BUTTON", BUTTON_X[n], BAR_Y, BUTTON_WIDTH, BUTTON_HEIGHT,
                   BOOST_BUTTONS + n, font=BUTTON_FONT, color="TEXT", wflags=SHOWN,
                   cflags=CENTRED, actions=actions,
                   options=ButtonInfo(text=text, button_type="ACTION"))
            for n, (text, actions) in enumerate(rows)]


def _level_events():
    """Extending changes no value and Stop copies the kept stage, so the
    user level enables them (boost follows the fan stage's write level
    itself)."""
    events = []
    for key in (BOOST_BUTTONS + 1, BOOST_BUTTONS + 2):
        events += from_level(BOOST_LEVEL, Action("CA_ENABLECONTROL", key),
                             Action("CA_DISABLECONTROL", key))
    return events


def _stage_events():
    """Every stage but high is the one Stop returns to after a boost."""
    keep = Action("CA_COPYVMVAL", VmVal(DapArray([STAGE_BEFORE_BOOST]), DapArray([FAN_STAGE])))
    return [VmEvent([Condition(DapArray([FAN_STAGE]), [Cmp("VMCMP_NE", BOOST_STAGE)])],
                    actions=[keep])]


def _fan_screen():
    fan = screen(Screen, 12, "ui.title.fan", "ui.desc.fan",
                 events=_level_events() + _stage_events())
    fan.widgets += _fan_values()
    # When the boost ends the stage returns to normal and the timer is
    # stopped, so the next boost starts it again; the reset is written
    # whoever is logged in by then.
    fan.widgets.append(Widget(
        "OBJ_TIMER", 0, 0, 0, 0, BOOST_TIMER_ID,
        options=Timer(BOOST_MINUTES * MS_PER_MINUTE, SINGLE_SHOT),
        actions=[Action("CA_SETVMVAL", VmVal(DapArray([FAN_STAGE]), NORMAL_STAGE, UNMANAGED)),
                 Action("CA_STOPTIMER", TimerRef(BOOST_TIMER_ID))]))
    fan.widgets += _boost_buttons()
    return fan


SCREENS = [_fan_screen()]

# Each screen with its name in its bar.
SCREENS = named(SCREENS)
