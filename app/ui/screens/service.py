# Bus, users, service and the panel's sensors (added).
from controller import PANEL, ROOM_AIR
from displays import SHOWN, value_display
from parts import CENTRED, DISPLAY_WIDTH, SCREEN_CONTROL_BASE, screen
from ribbons import ribbon
from uisource import Action, ButtonInfo, DapArray, Drawing, Screen, VmVal, Widget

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


# The Modbus screen's strip above its settings: the values of the function
# that screen variable 26 selects (251/0, the bus settings).
MODBUS_FUNCTION_SV = 26
MODBUS_RIBBON = SCREEN_CONTROL_BASE + 32


def _modbus():
    modbus = screen(Screen, 39, "ui.title.modbus", "ui.desc.modbus", access=BUS_LEVEL, added=True)
    modbus.widgets.append(ribbon(0, 0, 480, 56, MODBUS_RIBBON, MODBUS_FUNCTION_SV, shown=4))
    return modbus


# The developer screens: command 10 of the command variable opens the Debug
# window. Writing 0 first makes the 10 a change even when it is the value
# already stored.
COMMAND = DapArray([(0, 0, 0, 4045)])
DEBUG_WINDOW = 10
DEVELOPER = SCREEN_CONTROL_BASE + 32
DEVELOPER_RECT = (370, 180, 100, 40)  # bottom right, above the navigation bar


def developer_button():
    x, y, w, h = DEVELOPER_RECT
    return Widget("OBJ_BUTTON", x, y, w, h, DEVELOPER, font="LATO_14", color="TEXT",
                  wflags=SHOWN, cflags=CENTRED, added=True,
                  actions=[Action("CA_SETVMVAL", VmVal(COMMAND, 0)),
                           Action("CA_SETVMVAL", VmVal(COMMAND, DEBUG_WINDOW))],
                  options=ButtonInfo(text="service.developer", button_type="ACTION"))


def _service():
    service = screen(Screen, 42, "ui.title.service", "ui.desc.service", access=SERVICE_LEVEL,
                     added=True)
    service.widgets.append(developer_button())
    return service


SCREENS = [
    _modbus(),
    screen(Screen, 41, "ui.title.users", "ui.desc.users", added=True),
    _service(),
    _sensors(),
]
