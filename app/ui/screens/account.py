# The account's service menu, the actual and set values, one edit screen
# per setpoint, the controllers and the operating settings.
from parts import screen
from uisource import Screen

EDIT = "ui.title.setpoint_edit"

SCREENS = [
    screen(Screen, 0, "ui.title.account", "ui.desc.account"),
    screen(Screen, 1, "ui.title.actual_setpoint", "ui.desc.actual_setpoint"),
    screen(Screen, 2, EDIT, "ui.desc.setpoint_supply"),
    screen(Screen, 3, EDIT, "ui.desc.setpoint_extract"),
    screen(Screen, 4, EDIT, "ui.desc.setpoint_room"),
    screen(Screen, 5, "ui.title.pid_controller", "ui.desc.pid_heating"),
    screen(Screen, 6, "ui.title.pid_controller", "ui.desc.pid_cooling"),
    screen(Screen, 7, "ui.title.account_settings", "ui.desc.account_settings"),
    screen(Screen, 8, EDIT, "ui.desc.setpoint_supply_min"),
    screen(Screen, 9, "ui.title.temp_fan", "ui.desc.temp_fan"),
    screen(Screen, 10, EDIT, "ui.desc.setpoint_supply_max"),
    screen(Screen, 11, EDIT, "ui.desc.setpoint_co2"),
]
