# Bus, users, service and the panel's sensors (added).
from controller import PANEL, ROOM_AIR
from displays import SHOWN, value_display
from parts import (BAR_HEIGHT, BAR_Y, CENTRED, DISPLAY_WIDTH, NAV_WIDTH, SCREEN_CONTROL_BASE,
                   nav_button, screen, switch_events)
from uisource import (Action, ButtonInfo, Cmp, DapArray, Drawing, InputScreenVar, Screen,
                      Widget)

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


# The sensor the screen shows in its large display: previous and next step
# it in the free middle of the navigation bar; the sensor list shows the
# same selection.
SELECTED_SENSOR_SV = 22  # (0, 80, 5, 22)
SELECTED_SENSOR = DapArray(SENSORS, sv=SELECTED_SENSOR_SV)
SENSOR_STEPS = SCREEN_CONTROL_BASE + 16  # previous, next
SENSOR_STEP_X = [168, 264]


def selected_sensor():
    step = lambda n, icon, code: nav_button(  # noqa: E731
        SENSOR_STEP_X[n], BAR_Y, NAV_WIDTH, BAR_HEIGHT, SENSOR_STEPS + n, icon,
        Action(code, InputScreenVar(SELECTED_SENSOR_SV)))
    display = value_display(245, 64, 230, 60, CONTENT + 1 + len(SENSORS), None, lower=True,
                            source=SELECTED_SENSOR)
    return [display, step(0, "PAGE_LEFT", "CA_DECSCREENVAR"),
            step(1, "PAGE_RIGHT", "CA_INCSCREENVAR")]


def _sensors():
    sensors = screen(Screen, 43, "ui.title.sensors", "ui.desc.sensors", added=True)
    sensors.widgets += sensors_content() + selected_sensor()
    return sensors


# Modbus: the settings area is locked while the bus task runs, so its
# settings change only with the bus off; the list of settings and its page
# buttons go into and right of it. Saving the bus configuration needs the
# level of its variable.
BUS_TASK = (PANEL, 251, 0, 0)
BUS_RUNS = 1
BUS_SETTINGS = SCREEN_CONTROL_BASE + 32
BUS_SETTINGS_RECT = (0, 58, 432, 174)
SAVE_BUS = SCREEN_CONTROL_BASE + 16
BUS_CONFIGURATION = DapArray([(PANEL, 0, 0, 4126)])


def bus_settings():
    area = Widget("OBJ_SUBWINDOW", *BUS_SETTINGS_RECT, BUS_SETTINGS, wflags=SHOWN)
    save = Widget("OBJ_BUTTON", NAV_WIDTH + 8, BAR_Y, DISPLAY_WIDTH - 2 * NAV_WIDTH - 16,
                  BAR_HEIGHT, SAVE_BUS, font="LATO_18", color="TEXT", wflags=SHOWN,
                  cflags=CENTRED, actions=[Action("CA_SAVEBUSCONFIG", BUS_CONFIGURATION)],
                  options=ButtonInfo(text="bus.save_configuration", button_type="ACTION"))
    return [area, area, save]


def bus_lock_events():
    return switch_events(BUS_TASK, Cmp("VMCMP_EQ", BUS_RUNS), Cmp("VMCMP_NE", BUS_RUNS),
                         Action("CA_DISABLECONTROL", BUS_SETTINGS),
                         Action("CA_ENABLECONTROL", BUS_SETTINGS))


def _modbus():
    bus = screen(Screen, 39, "ui.title.modbus", "ui.desc.modbus", access=BUS_LEVEL, added=True,
                 events=bus_lock_events())
    bus.widgets += bus_settings()
    return bus


SCREENS = [
    _modbus(),
    screen(Screen, 41, "ui.title.users", "ui.desc.users", added=True),
    screen(Screen, 42, "ui.title.service", "ui.desc.service", access=SERVICE_LEVEL,
           added=True),
    _sensors(),
]
