# The account's service menu, the actual and set values, one edit screen
# per setpoint, the controllers and the operating settings.
from controller import EXTRACT_AIR, OPERATING_MODE, ROOM_AIR, SUPPLY_AIR
from displays import SHOWN, setting_row, value_display
from parts import OUT_TO, SCREEN_CONTROL_BASE, screen
from uisource import Action, ButtonInfo, Screen, Widget

EDIT = "ui.title.setpoint_edit"
CONTENT = SCREEN_CONTROL_BASE + 32
MENU_WIDTH = 228
MENU_HEIGHT = 48
TITLES = {1: "ui.menu.values", 5: "ui.menu.heating", 6: "ui.menu.cooling",
          7: "ui.menu.settings", 9: "ui.menu.temp_fan"}


def service_menu():
    """A large button per target of the service menu, in two columns."""
    rows = []
    for n, target in enumerate(OUT_TO[0]):
        rows.append(Widget("OBJ_BUTTON", 8 + (MENU_WIDTH + 8) * (n % 2),
                           8 + (MENU_HEIGHT + 8) * (n // 2), MENU_WIDTH, MENU_HEIGHT,
                           CONTENT + n, font="LATO_18", color="TEXT", wflags=SHOWN,
                           cflags=2 | 12, actions=[Action("CA_SHOWSCREEN", target)],
                           options=ButtonInfo(TITLES[target], "MENU")))
    return rows


def actual_values():
    rows = [(SUPPLY_AIR, "tpl.supply_air"), (EXTRACT_AIR, "tpl.extract_air"),
            (ROOM_AIR, "tpl.room_air")]
    return [value_display(8, 8 + 56 * n, 300, 48, CONTENT + n, dap, template)
            for n, (dap, template) in enumerate(rows)]


def _with(screen_row, widgets):
    screen_row.widgets += widgets
    return screen_row


SCREENS = [
    _with(screen(Screen, 0, "ui.title.account", "ui.desc.account"), service_menu()),
    _with(screen(Screen, 1, "ui.title.actual_setpoint", "ui.desc.actual_setpoint"),
          actual_values()),
    screen(Screen, 2, EDIT, "ui.desc.setpoint_supply"),
    screen(Screen, 3, EDIT, "ui.desc.setpoint_extract"),
    screen(Screen, 4, EDIT, "ui.desc.setpoint_room"),
    screen(Screen, 5, "ui.title.pid_controller", "ui.desc.pid_heating"),
    screen(Screen, 6, "ui.title.pid_controller", "ui.desc.pid_cooling"),
    # The operating mode chosen from its list (added), right of the content.
    _with(screen(Screen, 7, "ui.title.account_settings", "ui.desc.account_settings"),
          setting_row(250, 10, SCREEN_CONTROL_BASE + 40, OPERATING_MODE)),
    screen(Screen, 8, EDIT, "ui.desc.setpoint_supply_min"),
    screen(Screen, 9, "ui.title.temp_fan", "ui.desc.temp_fan"),
    screen(Screen, 10, EDIT, "ui.desc.setpoint_supply_max"),
    screen(Screen, 11, EDIT, "ui.desc.setpoint_co2"),
]
