# Rows of the time-programme graphs: the channel screens' three day-type
# graphs, their editor for one day type, and Home's graph of today.
from controller import (DAY_TYPES, NO_TIME_MINUTES, POINTS, SETPOINT_SHIFT,
                        comfort_setpoint_dap, switching_time_dap)
from uisource import (VMD_ADD_UNIT, Action, ButtonInfo, Cmp, Condition, Container, Content,
                      ControlColor, ControlText, DapArray, QorGraph, StaticText, ValueDisplay,
                      VmEvent, VmVal, Widget)

SHOWN = 0x2  # the kit's create flag of a visible window
LEFT_MIDDLE = 0 | 12  # the kit's left and vertically centred text
CENTRED = 2 | 12
COMFORT = 0  # channel 0: comfort setpoints; channels 1..6 switch on and off
PATTERN_GROUP = 86  # the on/off pattern of the points (even on, odd off)
DAY_TYPE_SV = 30
POINT_SV = 31
POINTS_SV = 32
WEEKDAY = (0, 80, 6, 2)  # 1 Monday .. 7 Sunday
DAY_TYPE_TITLES = ["ui.graph.mon_fri", "date.day.sat", "date.day.sun", "ui.graph.holiday"]
CHANNEL_TITLES = ["ui.graph.comfort_setpoint", "ui.graph.ventilation",
                  "ui.graph.heating_release", "ui.graph.cooling_release",
                  "ui.graph.night_cooling", "ui.graph.humidification", "ui.graph.extract_boost"]

# Graph styles: draw and scale flags, and the skin's graph set.
VALUE_TEXTS, HGRID, VGRID, GAP = 0x08, 0x10, 0x20, 0x01
TIME_STEPS, TIME_TICKS, VALUE_STEPS = 0x01, 0x08, 0x10
FIXED_AXES = 0x0A  # both axes from the first variables' limits
RAMPS, BARS, SLOPES = 1, 2, 4
MIN_RANGE = 1000  # one degree (or one on/off step)
# Margins: frame, top, bottom, left, right.
OVERVIEW_MARGINS = (0, 2, 16, 30, 4)
EDIT_MARGINS = (0, 4, 18, 30, 6)


def times(channel, day_type, sv=None):
    return DapArray([switching_time_dap(channel, day_type, k) for k in range(POINTS)], sv=sv)


def values(channel, day_type, sv=None):
    if channel == COMFORT:
        daps = [comfort_setpoint_dap(day_type, k) for k in range(POINTS)]
    else:
        daps = [(0, PATTERN_GROUP, 0, k) for k in range(POINTS)]
    return DapArray(daps, sv=sv)


def overview_graph(channel, day_type, running):
    """One day type of a channel: ramps of the comfort setpoint, on/off bars
    of the others; the Monday-Friday graph marks the running point. Both axes
    come from the variables' limits: an "on" bar keeps its full height when it
    is the day's only point."""
    comfort = channel == COMFORT
    return QorGraph(
        times(channel, day_type), values(channel, day_type),
        graph_type=RAMPS if comfort else BARS, skin="DIS" if comfort else "DIAGR",
        draw_flags=HGRID | VALUE_TEXTS if comfort else GAP | VGRID,
        scale_flags=TIME_TICKS | TIME_STEPS,
        var_flags=FIXED_AXES,
        active_dp_mode=1 if running else 2, highlight_mode=1 if running else 0,
        margins=OVERVIEW_MARGINS, min_range=MIN_RANGE)


def edit_graph(channel, day_type):
    """The day type's points to pick and edit, with their stored values (the
    selected point need not be the one running now)."""
    comfort = channel == COMFORT
    return QorGraph(
        times(channel, day_type), values(channel, day_type),
        scroll_sv=POINT_SV, num_dp_sv=POINTS_SV,
        graph_type=SLOPES if comfort else BARS, skin="DIS" if comfort else "DIAGR",
        draw_flags=HGRID | VALUE_TEXTS if comfort else GAP | VGRID,
        scale_flags=VALUE_STEPS | TIME_STEPS if comfort else TIME_TICKS | TIME_STEPS,
        var_flags=FIXED_AXES,
        active_dp_mode=0, highlight_mode=1, margins=EDIT_MARGINS, min_range=MIN_RANGE)


def graph_row(x, y, w, h, id, options):
    return Widget("OBJ_QORGRAPH", x, y, w, h, id, wflags=SHOWN, options=options)


def text_row(x, y, w, h, id, key, align=LEFT_MIDDLE):
    return Widget("OBJ_TEXT", x, y, w, h, id, font="LATO_14", color="TEXT", wflags=SHOWN,
                  cflags=align, options=StaticText(key))


def display_row(x, y, w, h, id, source, template, actions=()):
    options = ValueDisplay(source, ButtonInfo(template, "MENU", (8, 0)), flags=VMD_ADD_UNIT)
    return Widget("OBJ_VMDISPLAY", x, y, w, h, id, font="LATO_18", color="TEXT", wflags=SHOWN,
                  cflags=LEFT_MIDDLE, actions=list(actions), options=options)


def button_row(x, y, w, h, id, actions, bitmap=None, text=None):
    return Widget("OBJ_BUTTON", x, y, w, h, id, font="LATO_14", color="TEXT", bitmap=bitmap,
                  wflags=SHOWN, cflags=CENTRED, actions=list(actions),
                  options=ButtonInfo(text, "ACTION" if text else "NAV"))


def overview_rows(channel, base, x, y, width, height, gap):
    """Titles and graphs of Monday-Friday, Saturday and Sunday, one above the other."""
    title_width = 66
    rows = []
    for t in range(3):
        top = y + t * (height + gap)
        rows.append(text_row(x, top, title_width, height, base + 2 * t, DAY_TYPE_TITLES[t]))
        rows.append(graph_row(x + title_width + 4, top, width - title_width - 4, height,
                              base + 2 * t + 1, overview_graph(channel, t, running=t == 0)))
    return rows


# "Clear point" writes the marker beyond the times' Max: the key stays
# enabled however the limits read.
KEEP_AT_LIMITS = 0x02


DAY_NAME_HEIGHT = 16  # the edited day type's name over its graph


def editor_content(channel, day_type, base):
    """The container's content of one day type: its name over its graph, the
    selected point's time and value, and clearing the point."""
    time_of_point = times(channel, day_type, sv=POINT_SV)
    value_of_point = values(channel, day_type, sv=POINT_SV)
    rows = [
        text_row(0, 0, 236, DAY_NAME_HEIGHT, base + 6, DAY_TYPE_TITLES[day_type]),
        graph_row(0, DAY_NAME_HEIGHT, 236, 90 - DAY_NAME_HEIGHT, base,
                  edit_graph(channel, day_type)),
        # One line beside "Clear point": the screen's title and the graph say
        # that the time is the selected point's switching time.
        display_row(240, 0, 146, 42, base + 1, time_of_point, "tpl.point_time",
                    [Action("CA_INPUTVMVAL", time_of_point)]),
        button_row(390, 0, 90, 42, base + 2,
                   [Action("CA_SETVMVAL", VmVal(time_of_point, NO_TIME_MINUTES,
                                                flags=KEEP_AT_LIMITS))],
                   text="ui.graph.clear_point"),
    ]
    if channel == COMFORT:
        rows += [
            button_row(240, 48, 42, 42, base + 3, [Action("CA_DECVMVAL", VmVal(value_of_point))],
                       bitmap="MINUS"),
            display_row(286, 48, 148, 42, base + 4, value_of_point, "tpl.setpoint",
                        [Action("CA_INPUTVMVAL", value_of_point)]),
            button_row(438, 48, 42, 42, base + 5, [Action("CA_INCVMVAL", VmVal(value_of_point))],
                       bitmap="PLUS"),
        ]
        return Content(rows)
    # "On" or "Off" by the selected point's pattern value (state_events).
    rows.append(Widget("OBJ_BUTTON", 240, 48, 240, 42, base + 3, font="LATO_18", color="TEXT",
                       wflags=SHOWN, cflags=CENTRED, options=ButtonInfo("ui.graph.on", "MENU")))
    return Content(rows)


def state_events(channel, base):
    """The screen's VM events that name the selected point's state on the
    state button of each day type's editor (only the shown one exists)."""
    if channel == COMFORT:
        return []
    # The point's variable changes only with the selection: the selection
    # itself is the second condition, so that each choice is evaluated.
    selection = Condition(DapArray([(0, 80, 5, POINT_SV)]), [Cmp("VMCMP_GTE", 0)])
    return [VmEvent([Condition(values(channel, t, sv=POINT_SV), [Cmp("VMCMP_EQ", value)]),
                     selection], combine="AND",
                    actions=[Action("CA_SETCONTROLTXT", ControlText(base + 1 + 8 * t + 3, key))])
            for t in range(DAY_TYPES) for value, key in ((1, "ui.graph.on"), (0, "ui.graph.off"))]


def editor_rows(channel, base, y):
    """The day type's editor in a container that screen variable 30 switches."""
    contents = [editor_content(channel, t, base + 1 + 8 * t) for t in range(DAY_TYPES)]
    return [Widget("OBJ_CONTAINER", 0, y, 480, 90, base, color="TRANSPARENT", wflags=SHOWN,
                   options=Container(contents, (0, 80, 5, DAY_TYPE_SV)))]


# -- Home: the comfort setpoint of today ------------------------------------

ALARM_SUMMARY = (0, 90, 0, 0)
TODAY_COLOR_PROP = 1  # the graph's first colour (GraphColor[0])
ALARM_COLOR, NORMAL_COLOR = "ALARM", "ACCENT"  # skin colours 6 and 3
# The running point's colour (GraphColor[1]): the skin's accent, or the
# highlight colour while the setpoint shift moves the running setpoint.
RUNNING_COLOR_PROP = 2
SHIFTED_COLOR, UNSHIFTED_COLOR = "HIGHLIGHT", "ACCENT"
MONDAY_FRIDAY, SATURDAY, SUNDAY = 0, 1, 2
WEEKDAY_DAY_TYPES = [MONDAY_FRIDAY] * 5 + [SATURDAY, SUNDAY]  # weekday 1..7
CURSOR_BELOW = 0x04


def today_graph(day_type):
    """Ramps of today's stored comfort setpoints with the cursor at now; the
    running point is highlighted (today_events marks it when shifted)."""
    return QorGraph(times(COMFORT, day_type), values(COMFORT, day_type), graph_type=RAMPS,
                    skin="DIS", draw_flags=HGRID | VALUE_TEXTS | CURSOR_BELOW,
                    scale_flags=0x20, var_flags=FIXED_AXES, active_dp_mode=1,
                    highlight_mode=1, margins=(0, 4, 18, 30, 6), min_range=MIN_RANGE)


def today_rows(x, y, w, h, id):
    """A container whose content follows the weekday (content 0: no day
    yet); each day's graph has the same id, so the alarm colour finds it."""
    graph_id = id + 1
    contents = [Content()] + [Content([graph_row(0, 0, w, h, graph_id, today_graph(t))])
                              for t in WEEKDAY_DAY_TYPES]
    return [Widget("OBJ_CONTAINER", x, y, w, h, id, color="TRANSPARENT", wflags=SHOWN,
                   options=Container(contents, WEEKDAY))]


def today_events(id):
    """The graph turns the alarm colour while an alarm is raised; the running
    point is marked while the setpoint shift is not 0."""
    summary = DapArray([ALARM_SUMMARY])
    color = lambda value: [Action("CA_SETCONTROLCOLOR",  # noqa: E731
                                  ControlColor(id + 1, value, prop=TODAY_COLOR_PROP))]
    shift = DapArray([SETPOINT_SHIFT])
    running = lambda value: [Action("CA_SETCONTROLCOLOR",  # noqa: E731
                                    ControlColor(id + 1, value, prop=RUNNING_COLOR_PROP))]
    return [VmEvent([Condition(summary, [Cmp("VMCMP_NE", 0)])], actions=color(ALARM_COLOR)),
            VmEvent([Condition(summary, [Cmp("VMCMP_EQ", 0)])], actions=color(NORMAL_COLOR)),
            VmEvent([Condition(shift, [Cmp("VMCMP_NE", 0)])], actions=running(SHIFTED_COLOR)),
            VmEvent([Condition(shift, [Cmp("VMCMP_EQ", 0)])], actions=running(UNSHIFTED_COLOR))]


TODAY_ID = 8192 + 200  # Home's container; its graph is TODAY_ID + 1
TODAY_RECT = (244, 138, 232, 90)


def with_today(home):
    """Home with today's comfort-setpoint graph in its lower right corner."""
    home.widgets += today_rows(*TODAY_RECT, TODAY_ID)
    home.events += today_events(TODAY_ID)
    return home
