# Alarms and their acknowledgement (added); the acknowledge screen hides
# while no alarm function is active (list 2).
from parts import screen
from uisource import Screen

ACTIVE_ALARMS_LIST = 2

SCREENS = [
    screen(Screen, 40, "ui.title.alarms", "ui.desc.alarms", added=True),
    screen(Screen, 45, "ui.title.acknowledge", "ui.desc.acknowledge",
           lists=[ACTIVE_ALARMS_LIST], added=True),
]
