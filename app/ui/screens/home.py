# The overview pages.
from controller import (EXTRACT_AIR, EXTRACT_FAN_FAULT, EXTRACT_FAN_ON, NEXT_SERVICE,
                        OUTDOOR_AIR, ROOM_AIR, SUPPLY_AIR, SUPPLY_FAN_FAULT, SUPPLY_FAN_ON)
from displays import SHOWN, bit_bitmap, value_display
from graphs import with_today
from parts import SCREEN_CONTROL_BASE, screen
from uisource import Action, Cmp, Condition, DapArray, Screen, StaticText, VmEvent, Widget

ALARM_SUMMARY = (0, 90, 0, 0)
ALARM_SUMMARY_POPUP = 7


def alarm_summary_events():
    """Open the alarm summary while an alarm is raised, close it once acknowledged."""
    summary = DapArray([ALARM_SUMMARY])
    return [
        VmEvent([Condition(summary, [Cmp("VMCMP_GT", 0)])],
                actions=[Action("CA_SHOWPOPUP", ALARM_SUMMARY_POPUP)]),
        VmEvent([Condition(summary, [Cmp("VMCMP_EQ", 0)])],
                actions=[Action("CA_ENDPOPUP", ALARM_SUMMARY_POPUP)]),
    ]


# Home's values: the air temperatures on the left, the fans and the next
# service on the right.
CONTENT = SCREEN_CONTROL_BASE + 32
ROW_HEIGHT = 50
FAN_ICON = 48
FAULT_ICON = 24


def temperatures():
    rows = [(SUPPLY_AIR, "tpl.supply_air"), (EXTRACT_AIR, "tpl.extract_air"),
            (OUTDOOR_AIR, "tpl.outdoor_air"), (ROOM_AIR, "tpl.room_air")]
    return [value_display(8, 8 + ROW_HEIGHT * n, 236, 44, CONTENT + n, dap, template)
            for n, (dap, template) in enumerate(rows)]


def fan(y, id, label, running, fault):
    """A fan's label, its running icon (off or on) and its fault icon."""
    return [
        Widget("OBJ_TEXT", 260, y, 120, FAN_ICON, id, font="LATO_14", color="TEXT",
               wflags=SHOWN, cflags=12, options=StaticText(label)),
        bit_bitmap(384, y, FAN_ICON, id + 1, running, [(0, "FAN_STAGE_0"), (1, "FAN")]),
        bit_bitmap(440, y + (FAN_ICON - FAULT_ICON) // 2, FAULT_ICON, id + 2, fault,
                   [(1, "FAULT")]),
    ]


def next_service(y, id):
    return [
        Widget("OBJ_TEXT", 260, y, 212, 24, id, font="LATO_14", color="TEXT", wflags=SHOWN,
               cflags=12, options=StaticText("ui.next_service")),
        value_display(260, y + 26, 212, 40, id + 1, NEXT_SERVICE, "tpl.date", flags=0),
    ]


# The published alarm's unit (all ones: none): all clear, else the bell; left
# of the alarm summary's button.
PUBLISHED_ALARM_UNIT = (0, 80, 5, 65533)
NO_ALARM = -1
ALARM_ICON = 24


def alarm_symbol(id):
    return [bit_bitmap(416, 4, ALARM_ICON, id, PUBLISHED_ALARM_UNIT, [(NO_ALARM, "OK")],
                       own="ALARM_ACTIVE")]


def home_content():
    return (alarm_symbol(CONTENT + 12) + temperatures() + fan(40, CONTENT + 4, "ui.supply_fan", SUPPLY_FAN_ON, SUPPLY_FAN_FAULT)
            + fan(96, CONTENT + 7, "ui.extract_fan", EXTRACT_FAN_ON, EXTRACT_FAN_FAULT)
            + next_service(158, CONTENT + 10))


def home():
    home13 = screen(Screen, 13, "ui.title.home", "ui.desc.home", events=alarm_summary_events())
    home13.widgets += home_content()
    return with_today(home13)


SCREENS = [
    home(),
    screen(Screen, 14, "ui.title.home", "ui.desc.home_components", events=alarm_summary_events()),
    screen(Screen, 15, "ui.title.home", "ui.desc.home_status", events=alarm_summary_events()),
]
