# Browsing the units' functions and variables, and live values (added).
from listrows import (FUNCTION_SV, GROUP_SV, STEP_HEIGHT, STEP_WIDTH, browser_list, step_button,
                   var_list)
from parts import OUT_TO, SCREEN_CONTROL_BASE, screen, shown_from_level
from ribbons import ribbon
from uisource import DgList, FgList, FuncList, Screen, UnitList
from titles import named

# The browser of functions and variables shows the definition as the
# developer laid it out (variable ids, internal names): a service level's.
SERVICE_LEVEL = 3

LISTS = SCREEN_CONTROL_BASE + 40  # the list controls and their buttons: 8232...
ROWS = SCREEN_CONTROL_BASE + 80  # the paged list's row controls: 8272...
LIST_Y, LIST_HEIGHT = 30, 150
# The browser columns' left edges and widths: the function groups' names with
# their ids ("User administration (253)") need the widest column, the units'
# the narrowest (each list indents its texts by 40 px and keeps 15 px for its
# scroll bar).
COLUMNS = [(5, 100), (110, 230), (345, 130)]
STEPS_Y = 184  # under the browser lists, above the navigation bar
# Four variables a page, each row tall enough for a name of two lines.
VARIABLE_ROWS, VARIABLE_ROW_HEIGHT = 4, 38


def browser_column(n, list_type, source):
    """A browser list with its up and down buttons under it."""
    x, width = COLUMNS[n]
    step = min(STEP_WIDTH, (width - 4) // 2)
    list_id = LISTS + 3 * n
    return [
        browser_list(x, LIST_Y, width, LIST_HEIGHT, list_id, list_type, source),
        step_button(x, STEPS_Y, step, STEP_HEIGHT, list_id + 1, "CA_DECPOS", list_id,
                    "PAGE_UP"),
        step_button(x + width - step, STEPS_Y, step, STEP_HEIGHT, list_id + 2,
                    "CA_INCPOS", list_id, "PAGE_DOWN"),
    ]


def functions_content():
    """Units, their function groups and the groups' functions, each choice
    written to the selected-function screen variable."""
    return (browser_column(0, "LIST_UNIT", UnitList(FUNCTION_SV, unnamed="list.unnamed"))
            + browser_column(1, "LIST_FG", FgList(FUNCTION_SV))
            + browser_column(2, "LIST_FUNC", FuncList(FUNCTION_SV)))


def variables_content():
    """The selected function's display groups and its variables, a page at a time."""
    groups, paged = LISTS + 10, LISTS + 11
    return [
        browser_list(5, LIST_Y, 130, 160, groups, "LIST_DG",
                     DgList(FUNCTION_SV, GROUP_SV, all_text="dglist.all")),
        var_list(140, LIST_Y, 335, 160, paged, VARIABLE_ROWS, ROWS, next=paged + 2,
                 previous=paged + 1, sv=FUNCTION_SV, group_sv=GROUP_SV,
                 row_height=VARIABLE_ROW_HEIGHT),
        step_button(140, 192, 48, 36, paged + 1, "CA_DECPOS", paged, "PAGE_UP"),
        step_button(427, 192, 48, 36, paged + 2, "CA_INCPOS", paged, "PAGE_DOWN"),
    ]


def _with(screen_row, widgets):
    screen_row.widgets += widgets
    return screen_row


LAYOUT_2 = 2  # the tiles' layout (one of the tile widget's four)
RIBBON_FUNCTION_SV = 24  # (0, 80, 5, 24): the function ribbon A shows
TEMPERATURES = 2  # display group 2 of the function: the air temperatures
LIVE_VALUES = SCREEN_CONTROL_BASE + 32


FUNCTIONS_KEY = SCREEN_CONTROL_BASE + 1 + OUT_TO[48].index(46)


def _live_values():
    # The lower ribbon and the key to the function browser are the service
    # level's: below it the screen shows the air temperatures only.
    live = screen(Screen, 48, "ui.title.live_values", "ui.desc.live_values", added=True,
                  events=shown_from_level(SERVICE_LEVEL, LIVE_VALUES + 1)
                  + shown_from_level(SERVICE_LEVEL, FUNCTIONS_KEY))
    live.widgets.append(ribbon(0, 28, 480, 96, LIVE_VALUES, RIBBON_FUNCTION_SV, shown=3,
                               group=TEMPERATURES, high_unit=True, low_fractions=True))
    # Below it every variable of the function picked on the Functions screen.
    live.widgets.append(ribbon(0, 130, 480, 96, LIVE_VALUES + 1, FUNCTION_SV, shown=4,
                               align=LAYOUT_2))
    return live


SCREENS = [
    _with(screen(Screen, 46, "ui.title.functions", "ui.desc.functions", access=SERVICE_LEVEL,
                 added=True), functions_content()),
    _with(screen(Screen, 47, "ui.title.variables", "ui.desc.variables", access=SERVICE_LEVEL,
                 added=True), variables_content()),
    _live_values(),
]

# Each screen with its name in its bar.
SCREENS = named(SCREENS)
