from vmsource import Function, Group, Var

# The on/off pattern of the switching points of time channels 1-6 (added):
# even points switch on, odd points off. Constants, never stored.
POINTS = 16

GROUPS = [
    Group(86, "grp.switching_patterns", [
        Function(0, "fn.switching_pattern", [
            Var(point, "VMT_BOOL", "var.switching_state", default=1 - point % 2, min=0, max=1,
                read=0, write=7)
            for point in range(POINTS)
        ]),
    ], added=True),
]
