from vmsource import Link, ListFilter, ListTemplate

PANEL = 4  # the panel's own device type
LOCAL_ONLY = 0x01
ACTIVE_WHEN_DIFFERENT = 0x04
ALARM_STATUS = 0x08
NO_DEVICE = 255  # no unit has this device type

# The lists the list task keeps, in table order.
LIST_TEMPLATES = [
    # This build's own template; no unit is listed, so the list stays empty.
    ListTemplate(0, LOCAL_ONLY, [Link(NO_DEVICE, 0)], 1),
    # The preference functions.
    ListTemplate(1, LOCAL_ONLY, [Link(PANEL, 80)], 8),
    # Alarm functions whose summary (variable 0) differs from 0: feeds the
    # alarm-status filter of the UI.
    ListTemplate(2, LOCAL_ONLY | ACTIVE_WHEN_DIFFERENT | ALARM_STATUS, [Link(PANEL, 90)], 2,
                 ListFilter(0, 0)),
    # Whitelist entries and user accounts, for the user management.
    ListTemplate(252, LOCAL_ONLY, [Link(PANEL, 252)], 4),
    ListTemplate(254, LOCAL_ONLY, [Link(PANEL, 254)], 4),
]
