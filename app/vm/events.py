from vmsource import Event, EventCategory, EventDefinition, LdInit, LdInitEntry

# The panel's events: the board's own information events, and one category
# per alarm class of the alarm variables of group 90, each event named like
# its alarm variable (the event code of an alarm is its variable id).
EVENTS = [
    EventDefinition("MMI", [
        EventCategory(0, 1, "evt.information", [
            Event(3, "evt.sensor_temperature"),
            Event(4, "evt.supply_voltage"),
            Event(5, "evt.hardware_remote"),
            Event(6, "evt.hardware_internal"),
        ]),
        EventCategory(1, 1, "evt.warning", [Event(1, "var.alarm_class_1")]),
        EventCategory(2, 2, "evt.alarm", [Event(2, "var.alarm_class_2")]),
        EventCategory(3, 3, "evt.fault", [Event(3, "var.alarm_class_3")]),
    ]),
]

# A remote panel's function name (0, 0, 4005) starts as entry 0 of the
# initial-text list (0, 85, 3, 1): "Panel %HK_ID%".
LDINIT = [LdInit("MMI", [LdInitEntry(0, 0, 4005, 1, 0)])]
