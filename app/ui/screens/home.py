# The overview pages.
from controller import (DAMPER, EXHAUST_AIR, EXTRACT_AIR, EXTRACT_FAN_FAULT, EXTRACT_FAN_ON,
                        EXTRACT_FAN_SPEED, FAN_STAGE, MANUAL_COIL, NEXT_SERVICE, OPERATING_MODE,
                        OUTDOOR_AIR, ROOM_AIR, ROOM_SETPOINT, SUPPLY_AIR, SUPPLY_FAN_FAULT,
                        SUPPLY_FAN_ON, SUPPLY_FAN_SPEED, SUPPLY_SETPOINT)
from displays import SHOWN, bit_bitmap, setting_row, value_display
from graphs import with_today
from parts import (BAR_HEIGHT, BAR_Y, CENTRED, DISPLAY_WIDTH, NAV_WIDTH, SCREEN_CONTROL_BASE,
                   nav_button, screen)
from uisource import (Action, ButtonInfo, Cmp, Condition, ControlBitmap,
                      ControlStatus, ControlText, DapArray, InputScreenVar, Screen, StaticText,
                      VmEvent, Widget, WinMove)
from titles import named

ALARM_SUMMARY = (0, 90, 0, 0)
ALARM_SUMMARY_POPUP = 7
REMINDER_POPUPS = [0, 1, 2]  # the non-modal alarm popups a closed modal one leaves
# The modal popups of the alarm classes: a lower class's may lie under a
# higher one's, and the acknowledgement closes it too.
CLASS_MODAL_POPUPS = [4, 5, 6]


def alarm_summary_events():
    """Open the alarm summary while an alarm is raised; close it, the
    reminders and the classes' popups once acknowledged."""
    summary = DapArray([ALARM_SUMMARY])
    return [
        VmEvent([Condition(summary, [Cmp("VMCMP_GT", 0)])],
                actions=[Action("CA_SHOWPOPUP", ALARM_SUMMARY_POPUP)]),
    ] + [VmEvent([Condition(summary, [Cmp("VMCMP_EQ", 0)])],
                 actions=[Action("CA_ENDPOPUP", popup)])  # one each: a closed one fails
         for popup in [ALARM_SUMMARY_POPUP] + REMINDER_POPUPS + CLASS_MODAL_POPUPS]


# Home's values: the air temperatures and the next service on the left;
# the plant state, the fans and today's programme (graphs.py) on the right.
CONTENT = SCREEN_CONTROL_BASE + 32
ROW_PITCH = 46
ROW_HEIGHT = 42
FAN_ICON = 48
FAULT_ICON = 24
FAN_ROWS_Y = (38, 88)
NEXT_SERVICE_Y = 8 + 4 * ROW_PITCH


def temperatures():
    rows = [(SUPPLY_AIR, "tpl.supply_air"), (EXTRACT_AIR, "tpl.extract_air"),
            (OUTDOOR_AIR, "tpl.outdoor_air"), (ROOM_AIR, "tpl.room_air")]
    return [value_display(8, 8 + ROW_PITCH * n, 236, ROW_HEIGHT, CONTENT + n, dap, template)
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


NEXT_SERVICE_LABEL = 128  # the longest label ("Volgend onderhoud") and a gap


def next_service(y, id):
    """The next service's label and date side by side in one row; the
    register holds day and month only, so no year is shown."""
    value_x = 16 + NEXT_SERVICE_LABEL
    return [
        Widget("OBJ_TEXT", 12, y, NEXT_SERVICE_LABEL, ROW_HEIGHT - 8, id, font="LATO_14",
               color="TEXT", wflags=SHOWN, cflags=12, options=StaticText("ui.next_service")),
        value_display(value_x, y, 244 - value_x, ROW_HEIGHT - 8, id + 1, NEXT_SERVICE,
                      "tpl.day_month", flags=0),
    ]


# The highest active alarm class's icon in the class colour (all clear while
# none is active), left of the alarm summary's button.
HIGHEST_ALARM_CLASS = (0, 80, 5, 65531)
CLASS_ICONS = [(0, "OK"), (1, "WARNING"), (2, "ALARM_ACTIVE"), (3, "FAULT")]
ALARM_ICON = 24


def alarm_symbol(id):
    return [bit_bitmap(416, 4, ALARM_ICON, id, HIGHEST_ALARM_CLASS, CLASS_ICONS,
                       own="ALARM_ACTIVE")]


def home_content():
    supply_y, extract_y = FAN_ROWS_Y
    return (alarm_symbol(CONTENT + 12) + temperatures()
            + fan(supply_y, CONTENT + 4, "ui.supply_fan", SUPPLY_FAN_ON, SUPPLY_FAN_FAULT)
            + fan(extract_y, CONTENT + 7, "ui.extract_fan", EXTRACT_FAN_ON, EXTRACT_FAN_FAULT)
            + next_service(NEXT_SERVICE_Y, CONTENT + 10))


# Home's plant state in its top right corner: the operating mode's icon and
# name, and the "Manual" button that switches manual operation and stays
# latched while it is on.
MODE = SCREEN_CONTROL_BASE + 48  # icon, name, manual button
MODES = [(0, "STANDBY", "mode.off"), (1, "TIME_PROGRAM", "mode.auto"),
         (2, "EDIT", "mode.manual"), (3, "SERVICE", "mode.service")]
MODE_ICON = 24


def mode_rows():
    icon, name, manual = MODE, MODE + 1, MODE + 2
    return [
        Widget("OBJ_BMP", 254, 6, MODE_ICON, MODE_ICON, icon, bitmap="STANDBY", wflags=SHOWN),
        Widget("OBJ_TEXT", 284, 2, 68, 32, name, font="LATO_14", color="TEXT", wflags=SHOWN,
               cflags=12, options=StaticText("mode.off")),
        Widget("OBJ_BUTTON", 356, 2, 56, 32, manual, font="LATO_14", color="TEXT",
               wflags=SHOWN, cflags=CENTRED,
               actions=[Action("CA_INPUTVMVAL", DapArray([MANUAL_COIL]))],
               options=ButtonInfo(text="mode.manual", button_type="ACTION")),
    ]


def plant_state_events():
    icon, name, manual = MODE, MODE + 1, MODE + 2
    on = lambda dap, cmp, actions: VmEvent(  # noqa: E731
        [Condition(DapArray([dap]), [cmp])], actions=actions)
    events = [on(OPERATING_MODE, Cmp("VMCMP_EQ", mode),
                 [Action("CA_SETCONTROLBMP", ControlBitmap(icon, bitmap)),
                  Action("CA_SETCONTROLTXT", ControlText(name, text=text))])
              for mode, bitmap, text in MODES]
    events += [on(MANUAL_COIL, Cmp("VMCMP_EQ", state),
                  [Action("CA_SETCONTROLPRESSED", ControlStatus(manual, state))])
               for state in (1, 0)]
    return events


# A raised alarm class opens its modal popup (added), the highest class that
# is active: the alarm status publishes it in screen variable 65531. The
# summary ORs the class numbers together (a warning and an alarm read as a
# fault), so it cannot pick the popup.
CLASS_POPUPS = [(1, 4), (2, 5), (3, 6)]


def alarm_class_events():
    highest = DapArray([HIGHEST_ALARM_CLASS])
    return [VmEvent([Condition(highest, [Cmp("VMCMP_EQ", alarm_class)])],
                    actions=[Action("CA_SHOWPOPUP", popup)])
            for alarm_class, popup in CLASS_POPUPS]


def home():
    home13 = screen(Screen, 13, "ui.title.home", "ui.desc.home",
                    events=alarm_summary_events() + alarm_class_events())
    home13.widgets += home_content()
    home13.widgets += mode_rows()
    home13.events += plant_state_events()
    return with_today(home13)


# Home 15: the status table, wider than the display, in a strip that the
# arrows in the navigation bar scroll by a step and stop at its edges; the
# start button takes it back to its first column.
STATUS_STRIP = SCREEN_CONTROL_BASE + 32
STATUS_ARROWS = SCREEN_CONTROL_BASE + 16  # right, left, start
STATUS_COLUMNS = [
    [(SUPPLY_AIR, "tpl.supply_air"), (EXTRACT_AIR, "tpl.extract_air"),
     (OUTDOOR_AIR, "tpl.outdoor_air"), (EXHAUST_AIR, "tpl.exhaust_air")],
    [(ROOM_AIR, "tpl.room_air"), (FAN_STAGE, "tpl.fan_stage"),
     (SUPPLY_FAN_SPEED, "tpl.supply_fan_speed"), (EXTRACT_FAN_SPEED, "tpl.extract_fan_speed")],
    [(SUPPLY_FAN_ON, "tpl.supply_fan_on"), (EXTRACT_FAN_ON, "tpl.extract_fan_on"),
     (SUPPLY_FAN_FAULT, "tpl.supply_fan_fault"), (EXTRACT_FAN_FAULT, "tpl.extract_fan_fault")],
    [(DAMPER, "tpl.damper"), (OPERATING_MODE, "tpl.operating_mode"),
     (ROOM_SETPOINT, "tpl.room_setpoint"), (SUPPLY_SETPOINT, "tpl.supply_setpoint")],
]
STATUS_COLUMN_WIDTH = 200
STATUS_ROW_HEIGHT = 54
STATUS_WIDTH = STATUS_COLUMN_WIDTH * len(STATUS_COLUMNS)  # 320 beyond the display
STATUS_STEP = 120  # three steps reach the far edge
STATUS_ARROW_X = [288, 144, 216]  # right, left, start: the free middle of the bar


def status_strip():
    """The sub-window rows of the strip and the table's cells inside it."""
    strip = Widget("OBJ_SUBWINDOW", 0, 0, STATUS_WIDTH, BAR_Y, STATUS_STRIP,
                   color="BACKGROUND", wflags=SHOWN)
    cells = [value_display(8 + STATUS_COLUMN_WIDTH * c, 8 + STATUS_ROW_HEIGHT * r,
                           STATUS_COLUMN_WIDTH - 8, STATUS_ROW_HEIGHT - 8,
                           STATUS_STRIP + 1 + 4 * c + r, dap, template, font="LATO_14")
             for c, column in enumerate(STATUS_COLUMNS) for r, (dap, template) in enumerate(column)]
    return [strip] + cells + [strip]


def status_arrows():
    """The right arrow's row comes first: the left arrow's row is the second
    whose creation sets both arrows, and at the start only the left one is at
    its end stop."""
    right, left, start = (STATUS_ARROWS + n for n in range(3))
    step = lambda dx, threshold: Action("CA_WINMOVEDELTA", WinMove(  # noqa: E731
        STATUS_STRIP, x=dx, inc=left, dec=right, threshold_x=threshold))
    arrow = lambda n, id, icon, action: nav_button(  # noqa: E731
        STATUS_ARROW_X[n], BAR_Y, NAV_WIDTH, BAR_HEIGHT, id, icon, action)
    back_to_start = arrow(2, start, "PAGE_UP", Action("CA_WINMOVE", WinMove(STATUS_STRIP)))
    back_to_start.actions += [Action("CA_DISABLECONTROL", left), Action("CA_ENABLECONTROL", right)]
    return [arrow(0, right, "PAGE_RIGHT", step(-STATUS_STEP, DISPLAY_WIDTH - 1)),
            arrow(1, left, "PAGE_LEFT", step(STATUS_STEP, 0)),
            back_to_start]


def home_status():
    status = screen(Screen, 15, "ui.title.home", "ui.desc.home_status",
                    events=alarm_summary_events())
    status.widgets = status_strip() + status.widgets + status_arrows()
    return status


# Home's chosen value (added): the screen variable 0/80/5/34 selects one of
# the air temperatures; touching the value chooses another, touching
# "Automatic choice" (0,80,0,53) sets it together with the choice.
HOME_VALUE_SV = 34
HOME_CHOICES = DapArray([SUPPLY_AIR, EXTRACT_AIR, OUTDOOR_AIR, ROOM_AIR], sv=HOME_VALUE_SV)
AUTOMATIC_CHOICE = (0, 80, 0, 53)


def home_value(id):
    chosen = setting_row(8, 8, id, SUPPLY_AIR, width=300)
    # Named as the setting, not as the register of the value it shows.
    chosen[0].options = StaticText("var.home_value")
    chosen[1].options.source = HOME_CHOICES
    chosen[1].options.title = 0
    chosen[1].actions = [Action("CA_INPUTSCREENVAR", InputScreenVar(
        HOME_VALUE_SV, source=HOME_CHOICES, mode=1, title="var.home_value",
        text="home.shown_text"))]
    automatic = setting_row(8, 72, id + 2, AUTOMATIC_CHOICE, width=300)
    automatic[1].actions = [Action("CA_INPUTSCREENVAR", InputScreenVar(
        HOME_VALUE_SV, source=HOME_CHOICES, mode=3, title="var.home_value",
        text="var.automatic_choice",
        checkbox=DapArray([AUTOMATIC_CHOICE])))]
    return chosen + automatic


def home_components():
    home14 = screen(Screen, 14, "ui.title.home", "ui.desc.home_components",
                    events=alarm_summary_events())
    home14.widgets += home_value(CONTENT)
    return home14


SCREENS = [
    home(),
    home_components(),
    home_status(),
]

# Each screen with its name in its bar.
SCREENS = named(SCREENS)
