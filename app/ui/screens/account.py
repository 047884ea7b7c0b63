# The account's service menu, the actual and set values, one edit screen
# per setpoint, the controllers and the operating settings.
from controller import (CO2_SETPOINT, COOL_ITIME, COOL_PBAND, EXTRACT_AIR, EXTRACT_SETPOINT,
                        FANCOMP_END, FANCOMP_REDUCTION, FANCOMP_START, HEAT_ITIME, HEAT_PBAND,
                        OPERATING_MODE, ROOM_AIR, ROOM_SETPOINT, SUMMER_WINTER, SUPPLY_AIR,
                        SUPPLY_MAX, SUPPLY_MIN, SUPPLY_SETPOINT)
from displays import SHOWN, value_display
from parts import OUT_TO, SCREEN_CONTROL_BASE, screen
from uisource import Action, ButtonInfo, Calc, DapArray, Screen, StaticText, VmVal, Widget
from value_rows import (GAP, HIDDEN, ROW_HEIGHT, entry, icon_button, source, stepper,
                        text_button)
from titles import named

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
    """The actual values, each leading to its setpoint when tapped, and keys
    to the setpoints without one (the navigation bar repeats none of them)."""
    rows = [(SUPPLY_AIR, "tpl.supply_air", 2), (EXTRACT_AIR, "tpl.extract_air", 3),
            (ROOM_AIR, "tpl.room_air", 4)]
    values = []
    for n, (dap, template, target) in enumerate(rows):
        values.append(value_display(8, 8 + 56 * n, 300, 48, CONTENT + n, dap, template))
        values[-1].actions = [Action("CA_SHOWSCREEN", target)]
    keys = [("account.supply_min", 8), ("account.supply_max", 10), ("account.co2_setpoint", 11)]
    return values + [text_button(8 + 156 * n, 176, 148, 48, CONTENT + 3 + n, text,
                                 [Action("CA_SHOWSCREEN", target)])
                     for n, (text, target) in enumerate(keys)]


# The setpoint edit screens: the setpoint between "-" and "+", the
# calculation keys below and, where there is one, the actual value to take.
HALF_KELVIN = 5  # tenths of a degree
FIFTY_PPM = 50
SETPOINT_TEMPLATE = "tpl.setpoint"
ACCOUNT_SETTINGS = 7
CONFIRM_PASS_POPUP = 3
MODE_TEXTS = ["mode.off", "mode.auto", "mode.manual", "mode.service"]
# Ids of the hidden mode buttons of AccountSettings (popup 3 shows them).
MODE_BUTTONS = [CONTENT + 10 + n for n in range(len(MODE_TEXTS))]
FROST_PROTECTION = (0, 2, 0, 120)


def setpoint_rows(heading, setpoint, actual=None, actual_template=None, step=HALF_KELVIN,
                  keys=("edit.minus_half_k", "edit.plus_half_k")):
    """The heading (which setpoint this is; the screens share their title)
    above the rows."""
    rows = [Widget("OBJ_TEXT", 8, 4, 464, 32, CONTENT + 8, font="LATO_18", color="TEXT",
                   wflags=SHOWN, cflags=12, options=StaticText(heading))]
    rows += stepper(8, 44, 464, CONTENT, setpoint, SETPOINT_TEMPLATE)
    for n, (operation, text) in enumerate(zip(("SUB", "ADD"), keys)):
        rows.append(text_button(8 + 316 * n, 104, 148, ROW_HEIGHT, CONTENT + 3 + n, text,
                                [Action("CA_CALCVMVAL",
                                        Calc(operation, source(setpoint), constant=step))]))
    # The setpoint's help (range, step, default) between the calculation keys.
    rows.append(icon_button(216, 104, 48, ROW_HEIGHT, CONTENT + 7, "HELP",
                            [Action("CA_VMHELP", DapArray([setpoint]))]))
    if actual is not None:
        rows += [
            text_button(8, 164, 200, ROW_HEIGHT, CONTENT + 5, "edit.take_actual",
                        [Action("CA_COPYVMVAL", VmVal(source(setpoint), source(actual)))]),
            value_display(216, 164, 256, ROW_HEIGHT, CONTENT + 6, actual, actual_template),
        ]
    return rows


def parameter_rows(rows):
    """One keypad entry per parameter, one below the other."""
    return [entry(8, 16 + (ROW_HEIGHT + 12) * n, 464, CONTENT + n, dap, template)
            for n, (dap, template) in enumerate(rows)]


def account_settings_rows():
    mode_keys = [text_button(8 + 116 * n, 194, 112, ROW_HEIGHT - 10, MODE_BUTTONS[n], text,
                             [Action("CA_SETVMVAL", VmVal(source(OPERATING_MODE), n))],
                             wflags=HIDDEN)
                 for n, text in enumerate(MODE_TEXTS)]
    return [
        # The operating mode, chosen from its list when tapped.
        entry(8, 8, 464, CONTENT, OPERATING_MODE, "tpl.mode"),
        entry(8, 8 + ROW_HEIGHT + GAP, 356, CONTENT + 1, FROST_PROTECTION, "tpl.frost"),
        text_button(368, 8 + ROW_HEIGHT + GAP, 104, ROW_HEIGHT, CONTENT + 2, "edit.default",
                    [Action("CA_SETVMDEFAULT", source(FROST_PROTECTION))]),
        entry(8, 8 + 2 * (ROW_HEIGHT + GAP), 464, CONTENT + 3, SUMMER_WINTER,
              "tpl.summer_winter"),
        text_button(8, 8 + 3 * (ROW_HEIGHT + GAP), 464, ROW_HEIGHT - 4, CONTENT + 4,
                    "edit.change_mode", [Action("CA_SHOWPOPUP", CONFIRM_PASS_POPUP)]),
    ] + mode_keys


def _with(screen_row, widgets):
    screen_row.widgets += widgets
    return screen_row


def setpoint_screen(id, description, *rows, **kwargs):
    """A setpoint edit screen headed by its description."""
    return _with(screen(Screen, id, EDIT, description),
                 setpoint_rows(description, *rows, **kwargs))


SCREENS = [
    _with(screen(Screen, 0, "ui.title.account", "ui.desc.account"), service_menu()),
    _with(screen(Screen, 1, "ui.title.actual_setpoint", "ui.desc.actual_setpoint"),
          actual_values()),
    setpoint_screen(2, "ui.desc.setpoint_supply", SUPPLY_SETPOINT, SUPPLY_AIR, "tpl.supply_air"),
    setpoint_screen(3, "ui.desc.setpoint_extract", EXTRACT_SETPOINT, EXTRACT_AIR,
                    "tpl.extract_air"),
    setpoint_screen(4, "ui.desc.setpoint_room", ROOM_SETPOINT, ROOM_AIR, "tpl.room_air"),
    _with(screen(Screen, 5, "ui.title.pid_controller", "ui.desc.pid_heating"),
          parameter_rows([(HEAT_PBAND, "tpl.pband"), (HEAT_ITIME, "tpl.itime")])),
    _with(screen(Screen, 6, "ui.title.pid_controller", "ui.desc.pid_cooling"),
          parameter_rows([(COOL_PBAND, "tpl.pband"), (COOL_ITIME, "tpl.itime")])),
    _with(screen(Screen, ACCOUNT_SETTINGS, "ui.title.account_settings",
                 "ui.desc.account_settings"), account_settings_rows()),
    setpoint_screen(8, "ui.desc.setpoint_supply_min", SUPPLY_MIN),
    _with(screen(Screen, 9, "ui.title.temp_fan", "ui.desc.temp_fan"),
          parameter_rows([(FANCOMP_START, "tpl.fancomp_start"), (FANCOMP_END, "tpl.fancomp_end"),
                          (FANCOMP_REDUCTION, "tpl.fancomp_reduction")])),
    setpoint_screen(10, "ui.desc.setpoint_supply_max", SUPPLY_MAX),
    setpoint_screen(11, "ui.desc.setpoint_co2", CO2_SETPOINT, step=FIFTY_PPM,
                    keys=("edit.minus_50_ppm", "edit.plus_50_ppm")),
]

# Each screen with its name in its bar.
SCREENS = named(SCREENS)
