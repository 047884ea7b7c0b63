from vmsource import Function, Group, Var

ACCOUNTS = 4
WHITELIST_ENTRIES = 4
ANY_UNIT = 65535
ANY = 255
WRITE_LEVEL_ADJUSTABLE = 0x08
ADMIN_LEVEL = 7


def whitelist_entry(number):
    return Function(number, "fn.whitelist_entry", [
        Var(0, "VMT_WORD", "um.unit", default=ANY_UNIT, persistent=True, write=ADMIN_LEVEL),
        Var(1, "VMT_BYTE", "um.function_group", default=ANY, persistent=True, write=ADMIN_LEVEL),
        Var(2, "VMT_BYTE", "um.function", default=ANY, persistent=True, write=ADMIN_LEVEL),
        Var(5, "VMT_WORD", "um.function_name", default=0, persistent=True, write=ADMIN_LEVEL),
        Var(10, "VMT_DWORD", "var.whitelist", default=0, persistent=True, write=ADMIN_LEVEL),
    ])


def admin_input(var_id, vtype, name, **kwargs):
    return Var(var_id, vtype, name, adjustable=WRITE_LEVEL_ADJUSTABLE, write=ADMIN_LEVEL,
               **kwargs)


def user_function(user_id):
    return Function(user_id, "fn.user", [
        Var(0, "VMT_BOOL", "um.active", default=0, persistent=True, write=ADMIN_LEVEL),
        Var(1, "VMT_STRING", "um.name", persistent=True, write=ADMIN_LEVEL),
        Var(2, "VMT_STRING", "um.password", persistent=True, read=ADMIN_LEVEL, write=ADMIN_LEVEL,
            password=True),
        Var(10, "VMT_BYTE", "um.level", default=0, min=0, max=7, persistent=True,
            write=ADMIN_LEVEL),
        Var(50001, "VMT_STRING", "um.new_name", write=1),
        Var(50002, "VMT_STRING", "um.new_password", read=ADMIN_LEVEL, write=1, password=True),
        Var(60000, "VMT_LIST", "um.action", set=22, default=0, min=0x66108407,
            max=0x66108407, write=1),
        Var(60001, "VMT_LIST", "um.command", set=23, default=0, min=0x07, max=0x07, write=1),
    ])


# User accounts and whitelists (added): whitelist entries, the administration
# function and one function per user account.
GROUPS = [
    Group(252, "grp.whitelist", [whitelist_entry(n) for n in range(WHITELIST_ENTRIES)],
          added=True),
    Group(253, "grp.user_admin", [
        Function(254, "fn.administration", [
            admin_input(1, "VMT_STRING", "um.name"),
            admin_input(2, "VMT_STRING", "um.password", read=ADMIN_LEVEL, password=True),
            admin_input(9, "VMT_BYTE", "um.user_id", default=0),
            admin_input(10, "VMT_BYTE", "um.level", default=0, min=0, max=7),
            # Set once the default accounts were created, so that a removed
            # default account is not created again at the next start.
            admin_input(100, "VMT_BOOL", "um.defaults_created", default=0, persistent=True,
                        read=ADMIN_LEVEL),
            admin_input(50010, "VMT_WORD", "um.unit", default=ANY_UNIT),
            admin_input(50011, "VMT_BYTE", "um.function_group", default=ANY),
            admin_input(50012, "VMT_BYTE", "um.function", default=ANY),
            admin_input(60000, "VMT_LIST", "um.action", set=22, default=0, min=0x66108407,
                        max=0x66108407),
            admin_input(60001, "VMT_LIST", "um.command", set=23, default=0, min=0x07, max=0x07),
        ]),
    ], added=True),
    Group(254, "grp.users", [user_function(n) for n in range(ACCOUNTS)], added=True),
]
