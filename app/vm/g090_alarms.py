from vmsource import Function, Group, Var

# Alarm variables of the panel (added): variable 0 sums up and acknowledges,
# 1 to 3 raise alarms of classes 1 to 3.
GROUPS = [
    Group(90, "grp.alarms", [
        Function(0, "fn.alarms", [
            Var(0, "VMT_ALARM", "var.alarm_summary", write=1),
            Var(1, "VMT_ALARM", "var.alarm_class_1", max=1, write=7),
            Var(2, "VMT_ALARM", "var.alarm_class_2", max=2, write=7),
            Var(3, "VMT_ALARM", "var.alarm_class_3", max=3, write=7),
        ]),
    ], added=True),
]
