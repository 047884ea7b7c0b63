# The overview pages.
from graphs import with_today
from parts import screen
from uisource import Action, Cmp, Condition, DapArray, Screen, VmEvent

ALARM_SUMMARY = (0, 90, 0, 0)
ALARM_SUMMARY_POPUP = 7


def alarm_summary_events():
    """Open the alarm summary while an alarm is raised, close it once acknowledged."""
    summary = DapArray([ALARM_SUMMARY])
    return [
        VmEvent([Condition(summary, [Cmp("VMCMP_GT", 0)])],
                actions=[Action("CA_SHOWPOPUP", ALARM_SUMMARY_POPUP)]),
        VmEvent([Condition(summary, [Cmp("VMCMP_EQ", 0)])],
                actions=[Action("CA_ENDPOPUP", ALARM_SUMMARY_POPUP)]),
    ]


SCREENS = [
    with_today(screen(Screen, 13, "ui.title.home", "ui.desc.home", events=alarm_summary_events())),
    screen(Screen, 14, "ui.title.home", "ui.desc.home_components", events=alarm_summary_events()),
    screen(Screen, 15, "ui.title.home", "ui.desc.home_status", events=alarm_summary_events()),
]
