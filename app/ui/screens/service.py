# Bus, users, service and the panel's sensors (added).
from parts import screen
from uisource import Screen

BUS_LEVEL = 2
SERVICE_LEVEL = 3

SCREENS = [
    screen(Screen, 39, "ui.title.modbus", "ui.desc.modbus", access=BUS_LEVEL, added=True),
    screen(Screen, 41, "ui.title.users", "ui.desc.users", added=True),
    screen(Screen, 42, "ui.title.service", "ui.desc.service", access=SERVICE_LEVEL,
           added=True),
    screen(Screen, 43, "ui.title.sensors", "ui.desc.sensors", added=True),
]
