# Bus, users, service and the panel's sensors (added).
from controller import PANEL, ROOM_AIR
from displays import LEFT_MIDDLE, SHOWN, value_display
from listrows import SENSOR_SV, browser_list, step_button, var_list
from parts import DISPLAY_WIDTH, SCREEN_CONTROL_BASE, screen
from uisource import DapArray, Drawing, DsList, Screen, Widget

BUS_LEVEL = 2
SERVICE_LEVEL = 3
CONTENT = SCREEN_CONTROL_BASE + 32
HEADER_HEIGHT = 28
# The panel's sensors: temperature, humidity and two further temperatures.
SENSORS = [ROOM_AIR, (PANEL, 201, 1, 35605), (PANEL, 201, 8, 35601), (PANEL, 201, 9, 35601)]
STRIP_Y = 196  # above the navigation bar
STRIP_HEIGHT = 36
LISTS = SCREEN_CONTROL_BASE + 40  # list rows: 8232...
ROWS = SCREEN_CONTROL_BASE + 80  # the paged list's row controls: 8272...
# The Modbus settings of interface 0.
MODBUS_SETTINGS = DapArray([(PANEL, 251, 0, 65535)])


def sensors_content():
    header = Widget("OBJ_DRAWING", 0, 0, DISPLAY_WIDTH, HEADER_HEIGHT, CONTENT, wflags=SHOWN,
                    options=Drawing(3, "ACCENT", "BACKGROUND"))
    width = DISPLAY_WIDTH // len(SENSORS)
    strip = [value_display(width * n + 2, STRIP_Y, width - 4, STRIP_HEIGHT, CONTENT + 1 + n, dap,
                           font="LATO_14")
             for n, dap in enumerate(SENSORS)]
    return [header] + strip + sensor_choice()


def sensor_choice():
    """The sensors' live values as a list; the chosen one (screen variable
    22) is shown beside it under its name."""
    sensors = DapArray(SENSORS, sv=SENSOR_SV)
    title = LISTS + 2
    return [
        browser_list(5, 30, 230, 160, LISTS, "LIST_DS", DsList(sensors)),
        Widget("OBJ_TEXT", 245, 30, 230, 30, title, font="LATO_14", color="TEXT", wflags=SHOWN,
               cflags=LEFT_MIDDLE),
        value_display(245, 64, 230, 60, LISTS + 1, None, source=sensors, title=title),
    ]


def modbus_content():
    """The Modbus settings as a paged list in a sub-window; the page buttons
    stay outside it."""
    paged = LISTS
    window = Widget("OBJ_SUBWINDOW", 0, 58, 432, 174, LISTS + 3, wflags=SHOWN)
    return [
        window,
        var_list(0, 2, 432, 160, paged, 5, ROWS, next=paged + 2, previous=paged + 1,
                 function=MODBUS_SETTINGS, sv=None, group_sv=None),
        window,
        step_button(436, 60, 44, 40, paged + 1, "CA_DECPOS", paged, "PAGE_UP"),
        step_button(436, 180, 44, 40, paged + 2, "CA_INCPOS", paged, "PAGE_DOWN"),
    ]


def _with(screen_row, widgets):
    screen_row.widgets += widgets
    return screen_row


def _sensors():
    return _with(screen(Screen, 43, "ui.title.sensors", "ui.desc.sensors", added=True),
                 sensors_content())


SCREENS = [
    _with(screen(Screen, 39, "ui.title.modbus", "ui.desc.modbus", access=BUS_LEVEL, added=True),
          modbus_content()),
    screen(Screen, 41, "ui.title.users", "ui.desc.users", added=True),
    screen(Screen, 42, "ui.title.service", "ui.desc.service", access=SERVICE_LEVEL,
           added=True),
    _sensors(),
]
