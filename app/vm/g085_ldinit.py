from vmsource import Function, Group, Var

# The list variable from which remote units take initial texts (added).
GROUPS = [
    Group(85, "grp.initial_texts", [
        Function(3, "fn.initial_texts", [
            Var(1, "VMT_LIST", "var.initial_text", set=12, default=0, min=0x0F, max=0x0F,
                write=7),
        ]),
    ], added=True),
]
