# Time programmes: the switching tables of channels 0-6 (screens 16-22) with
# their day types as graphs and an editor of one day type's points, the
# holiday periods (23) and the edit screens of the switching points (24-30
# for channels 0-6, 31 copies channel 0 to the others).
from graphs import (CHANNEL_TITLES, DAY_TYPE_SV, POINT_SV, editor_rows, overview_rows,
                    state_events, text_row)
from controller import comfort_setpoint_dap, switching_time_dap
from displays import value_display
from parts import BAR_HEIGHT, BAR_Y, NAV_WIDTH, SCREEN_CONTROL_BASE, nav_button, screen
from uisource import (Action, Container, Content, DapArray, InputScreenVar, Screen, StaticText,
                      VmVal, Widget)
from value_rows import SHOWN, text_button
from titles import named

CHANNELS = 7
TABLE_SCREEN = 16
EDIT_SCREEN = 24
EDIT_TITLES = {24: "ui.title.timer_ec1_edit", 25: "ui.title.timer_ec2_edit",
               26: "ui.title.timer_ec3_edit", 27: "ui.title.timer_ec3_edit",
               28: "ui.title.timer_edit", 29: "ui.title.timer_ec1_edit",
               30: "ui.title.timer_edit", 31: "ui.title.timer_edit"}
GRAPHS = SCREEN_CONTROL_BASE + 100  # rows of the graphs: 8292...
EDITOR = SCREEN_CONTROL_BASE + 120  # the editor's container and contents: 8312...
STEPS = SCREEN_CONTROL_BASE + 160
# The day-type and point buttons sit in the free part of the navigation bar.
STEP_BUTTONS = [("PAGE_UP", "CA_DECSCREENVAR", DAY_TYPE_SV),
                ("PAGE_DOWN", "CA_INCSCREENVAR", DAY_TYPE_SV),
                ("PAGE_LEFT", "CA_DECSCREENVAR", POINT_SV),
                ("PAGE_RIGHT", "CA_INCSCREENVAR", POINT_SV)]
FIRST_STEP_X = 4 * NAV_WIDTH


def step_rows():
    return [nav_button(FIRST_STEP_X + NAV_WIDTH * n, BAR_Y, NAV_WIDTH, BAR_HEIGHT, STEPS + n,
                       icon, Action(code, InputScreenVar(sv)))
            for n, (icon, code, sv) in enumerate(STEP_BUTTONS)]


def channel_table(channel):
    table = screen(Screen, TABLE_SCREEN + channel, "ui.title.time_channel_table",
                   "ui.desc.channel_%d" % channel)
    table.widgets += [text_row(4, 0, 300, 18, GRAPHS - 1, CHANNEL_TITLES[channel])]
    table.widgets += overview_rows(channel, GRAPHS, 0, 18, 480, 38, 2)
    table.widgets += editor_rows(channel, EDITOR, 138)
    table.widgets += step_rows()
    table.events += state_events(channel, EDITOR)
    return table


# The copy keys of the edit screens: each copies the switching points of
# Monday-Friday (day type 0) point by point, a point whole: its time and,
# for the comfort setpoint's channel, its setpoint (the other channels switch
# on and off by the point's position, which the copy keeps).
COPY = SCREEN_CONTROL_BASE + 32
WEEKEND = (1, 2)  # Saturday, Sunday
ALL_DAYS = (1, 2, 3)  # and the holidays
POINTS = 16
COMFORT_CHANNEL = 0  # its points hold a setpoint each


def _copy(target, source):
    return Action("CA_COPYVMVAL", VmVal(DapArray([target]), DapArray([source])))


def copies(targets):
    """CA_COPYVMVAL of every point k from (source, 0, k) to each target (c, t):
    its switching time, and its setpoint when both are the comfort channel."""
    actions = []
    for c, t, source in targets:
        for k in range(POINTS):
            actions.append(_copy(switching_time_dap(c, t, k), switching_time_dap(source, 0, k)))
            if c == COMFORT_CHANNEL and source == COMFORT_CHANNEL:
                actions.append(_copy(comfort_setpoint_dap(t, k), comfort_setpoint_dap(0, k)))
    return actions


def copy_key(y, id, text, actions):
    return text_button(8, y, 464, 48, id, text, actions)


def channel_name(channel, id):
    return Widget("OBJ_TEXT", 8, 8, 464, 28, id, font="LATO_18", color="TEXT", wflags=SHOWN,
                  cflags=12, options=StaticText(CHANNEL_TITLES[channel]))


def edit_screen(channel):
    edit = screen(Screen, EDIT_SCREEN + channel, EDIT_TITLES[EDIT_SCREEN + channel],
                  "ui.desc.channel_edit_%d" % channel)
    edit.widgets += [
        channel_name(channel, COPY),
        copy_key(48, COPY + 1, "edit.copy_weekend", copies([(channel, t, channel) for t in WEEKEND])),
        copy_key(108, COPY + 2, "edit.copy_all_days",
                 copies([(channel, t, channel) for t in ALL_DAYS])),
    ]
    return edit


def copy_channels_screen():
    """Channel 0's Monday-Friday to the Monday-Friday of channels 1-6."""
    copy = screen(Screen, EDIT_SCREEN + CHANNELS, EDIT_TITLES[EDIT_SCREEN + CHANNELS],
                  "ui.desc.timer_copy")
    copy.widgets += [copy_key(48, COPY, "edit.copy_channels",
                              copies([(c, 0, 0) for c in range(1, CHANNELS)]))]
    return copy


# The holiday periods (added): 24 periods of a start and an end date
# (holding 448 + 2i and 449 + 2i), 8 to a page in two columns; the page is
# the screen variable 0/80/5/33. The dates show day and month only: the
# registers hold no year.
HOLIDAY_FIRST = 30448  # the controller's holding register 448
HOLIDAY_PERIODS = 24
PERIODS_PER_PAGE = 8
HOLIDAY_PAGE_SV = 33
HOLIDAYS = SCREEN_CONTROL_BASE + 40


def holiday_page(page):
    rows = []
    for n in range(PERIODS_PER_PAGE):
        period = page * PERIODS_PER_PAGE + n
        x, y = 8 + 236 * (n // 4), 4 + 50 * (n % 4)
        for end in (0, 1):
            dap = (0, 1, 0, HOLIDAY_FIRST + 2 * period + end)
            display = value_display(x + 116 * end, y, 108, 44,
                                    HOLIDAYS + 8 + 16 * page + 2 * n + end, dap, "tpl.holiday_date",
                                    flags=0)
            display.actions = [Action("CA_INPUTVMVAL", DapArray([dap]))]
            rows.append(display)
    return Content(rows)


def holidays():
    table = screen(Screen, TABLE_SCREEN + CHANNELS, "ui.title.time_channel_table",
                   "ui.desc.holidays")
    pages = Container([holiday_page(p) for p in range(HOLIDAY_PERIODS // PERIODS_PER_PAGE)],
                      (0, 80, 5, HOLIDAY_PAGE_SV))
    step = lambda x, id, icon, code: nav_button(  # noqa: E731
        x, BAR_Y, NAV_WIDTH, BAR_HEIGHT, id, icon, Action(code, InputScreenVar(HOLIDAY_PAGE_SV)))
    table.widgets += [
        text_row(4, 0, 300, 22, HOLIDAYS, "holidays.title"),
        Widget("OBJ_CONTAINER", 0, 22, 480, 210, HOLIDAYS + 1, color="TRANSPARENT", wflags=0x2,
               options=pages),
        step(4 * NAV_WIDTH, HOLIDAYS + 2, "PAGE_LEFT", "CA_DECSCREENVAR"),
        step(6 * NAV_WIDTH, HOLIDAYS + 3, "PAGE_RIGHT", "CA_INCSCREENVAR"),
    ]
    return table


SCREENS = (
    [channel_table(n) for n in range(CHANNELS)]
    + [holidays()]
    + [edit_screen(n) for n in range(CHANNELS)]
    + [copy_channels_screen()]
)

# Each screen with its name in its bar.
SCREENS = named(SCREENS)
