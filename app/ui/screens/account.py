# The account's service menu, the actual and set values, one edit screen
# per setpoint, the controllers and the operating settings.
from controller import (CO2_SETPOINT, EXTRACT_AIR, EXTRACT_SETPOINT, OPERATING_MODE, ROOM_AIR,
                        ROOM_SETPOINT, SUPPLY_AIR, SUPPLY_MAX, SUPPLY_MIN, SUPPLY_SETPOINT)
from displays import SHOWN, setting_row, value_display
from parts import OUT_TO, SCREEN_CONTROL_BASE, screen
from uisource import Action, ButtonInfo, DapArray, Screen, Widget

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


# The setpoint each edit screen edits; touching its value (added) shows the
# variable's help: range, step and default.
EDITED = {2: SUPPLY_SETPOINT, 3: EXTRACT_SETPOINT, 4: ROOM_SETPOINT, 8: SUPPLY_MIN,
          10: SUPPLY_MAX, 11: CO2_SETPOINT}


def setpoint_help(screen_id):
    rows = setting_row(250, 10, SCREEN_CONTROL_BASE + 40, EDITED[screen_id])
    rows[1].actions = [Action("CA_VMHELP", DapArray([EDITED[screen_id]]))]
    return rows


def _edit(screen_id, description):
    return _with(screen(Screen, screen_id, EDIT, description), setpoint_help(screen_id))


def _with(screen_row, widgets):
    screen_row.widgets += widgets
    return screen_row


SCREENS = [
    _with(screen(Screen, 0, "ui.title.account", "ui.desc.account"), service_menu()),
    _with(screen(Screen, 1, "ui.title.actual_setpoint", "ui.desc.actual_setpoint"),
          actual_values()),
    _edit(2, "ui.desc.setpoint_supply"),
    _edit(3, "ui.desc.setpoint_extract"),
    _edit(4, "ui.desc.setpoint_room"),
    screen(Screen, 5, "ui.title.pid_controller", "ui.desc.pid_heating"),
    screen(Screen, 6, "ui.title.pid_controller", "ui.desc.pid_cooling"),
    # The operating mode chosen from its list (added), right of the content.
    _with(screen(Screen, 7, "ui.title.account_settings", "ui.desc.account_settings"),
          setting_row(250, 10, SCREEN_CONTROL_BASE + 40, OPERATING_MODE)),
    _edit(8, "ui.desc.setpoint_supply_min"),
    screen(Screen, 9, "ui.title.temp_fan", "ui.desc.temp_fan"),
    _edit(10, "ui.desc.setpoint_supply_max"),
    _edit(11, "ui.desc.setpoint_co2"),
]
