from vmsource import Code, Function, Group, Var

PASSWORD_LEVELS = 7
LISTS = [0, 1, 2, 252, 254]
LIST_MODE_BASE = 500
FIXED_ENTRY_BASE = 1000
NO_ENTRY = 0xFFFFFFFF

GROUPS = [
    Group(89, "grp.user", [
        Function(0, "fn.user_level", [
            Var(0, "VMT_BYTE", "var.user_level", default=0, min=0, max=7, write=7),
            Var(1, "VMT_BYTE", "var.timeout_display", default=61, min=0, max=61, unit=" s",
                persistent=True, write=7),
            Var(2, "VMT_BYTE", "var.time_until_logoff", default=10, min=1, max=60,
                unit=" min", persistent=True, write=5),
        ]),
        # The codes that grant user levels 1 to 7; installation settings.
        Function(1, "fn.passwords", [
            Var(level, "VMT_DWORD", "var.password_%d" % level, default=Code(level),
                read=7, write=7, password=True, fixed=True)
            for level in range(1, PASSWORD_LEVELS + 1)
        ]),
        # Length, mode and fixed entry of the lists the list task keeps (added).
        Function(2, "fn.lists", [
            Var(list_id, "VMT_BYTE", "var.list_length", default=0, write=7)
            for list_id in LISTS
        ] + [
            Var(LIST_MODE_BASE + list_id, "VMT_LIST", "var.list_mode", set=13, default=0,
                min=0x07, max=0x07, write=5)
            for list_id in LISTS
        ] + [
            Var(FIXED_ENTRY_BASE + list_id, "VMT_DWORD", "var.list_fixed_entry", default=NO_ENTRY,
                write=5)
            for list_id in LISTS
        ], added=True),
    ]),
]
