from g080_preferences import SAVER_KEYS

# List-text sets: set id, then the text key of each list value ("" = empty).
COMMAND_VALUES = 32
ACTION_VALUES = 31


def sparse(size, entries):
    keys = [""] * size
    for value, key in entries.items():
        keys[value] = key
    return keys


SETS = [
    (1, sparse(COMMAND_VALUES, {0: "cmd.none", 9: "cmd.end_program", 10: "cmd.debug_window",
                                13: "cmd.save_bus_configuration", 30: "cmd.reset_settings",
                                31: "cmd.reset_settings_restart"})),
    (2, ["lang.de", "lang.en", "lang.sv", "lang.fr", "lang.it", "lang.nl"]),
    (3, ["val.off", "val.on"]),
    (4, ["mode.off", "mode.auto", "mode.manual", "mode.service"]),
    (5, ["size.small", "size.medium", "size.large"]),
    (6, ["skin.standard", "skin.dark"]),
    (7, ["datefmt.dmy", "datefmt.mdy"]),
    (8, SAVER_KEYS),
    (9, ["val.no", "val.yes"]),
    (10, ["bright.always_off", "bright.always_on", "bright.time_based", "bright.day_night"]),
    (12, ["ldinit.panel", "ldinit.supply_air", "ldinit.extract_air", "ldinit.outdoor_air"]),
    (13, ["listmode.all", "listmode.none", "listmode.fixed"]),
    (15, ["state.not_running", "state.creation_failed", "state.initializing",
          "state.initializing_failed", "state.running", "state.should_exit", "state.exiting",
          "state.finished"]),
    (16, ["mb.master", "mb.slave"]),
    (17, ["mb.rtu", "mb.ascii", "mb.tcpip"]),
    (18, ["val.none", "mb.link", "mb.protocol_recovery"]),
    (19, ["val.none", "mb.odd", "mb.even"]),
    (20, ["mb.rs232", "mb.rs485"]),
    (21, ["val.none", "mb.high_active", "mb.low_active"]),
    (22, sparse(ACTION_VALUES, {0: "act.none", 1: "act.user_create", 2: "act.user_delete",
                                10: "act.password_change", 15: "act.username_change",
                                20: "act.userlevel_change", 25: "act.whitelist_set",
                                26: "act.whitelist_clear", 29: "act.reset_admin",
                                30: "act.username_password_change"})),
    (23, ["act.no_command", "act.start", "act.reset"]),
    (24, ["", "wd.mo", "wd.tu", "wd.we", "wd.th", "wd.fr", "wd.sa", "wd.su"]),
    (25, ["val.night", "val.day"]),
    # Words of the controller's state bits and of the panel's own settings
    # that would otherwise read 0 or 1.
    (40, ["season.winter", "season.summer"]),
]
