# Bus, users, service and the panel's sensors (added).
from controller import PANEL, ROOM_AIR
from displays import SHOWN, value_display
from parts import DISPLAY_WIDTH, SCREEN_CONTROL_BASE, screen
from uisource import Drawing, Screen, Widget

BUS_LEVEL = 2
SERVICE_LEVEL = 3
CONTENT = SCREEN_CONTROL_BASE + 32
HEADER_HEIGHT = 28
# The panel's sensors: temperature, humidity and two further temperatures.
SENSORS = [ROOM_AIR, (PANEL, 201, 1, 35605), (PANEL, 201, 8, 35601), (PANEL, 201, 9, 35601)]
STRIP_Y = 196  # above the navigation bar
STRIP_HEIGHT = 36


def sensors_content():
    header = Widget("OBJ_DRAWING", 0, 0, DISPLAY_WIDTH, HEADER_HEIGHT, CONTENT, wflags=SHOWN,
                    options=Drawing(3, "ACCENT", "BACKGROUND"))
    width = DISPLAY_WIDTH // len(SENSORS)
    strip = [value_display(width * n + 2, STRIP_Y, width - 4, STRIP_HEIGHT, CONTENT + 1 + n, dap,
                           font="LATO_14")
             for n, dap in enumerate(SENSORS)]
    return [header] + strip


def _sensors():
    sensors = screen(Screen, 43, "ui.title.sensors", "ui.desc.sensors", added=True)
    sensors.widgets += sensors_content()
    return sensors


SCREENS = [
    screen(Screen, 39, "ui.title.modbus", "ui.desc.modbus", access=BUS_LEVEL, added=True),
    screen(Screen, 41, "ui.title.users", "ui.desc.users", added=True),
    screen(Screen, 42, "ui.title.service", "ui.desc.service", access=SERVICE_LEVEL,
           added=True),
    _sensors(),
]
