# Browsing the units' functions and variables, and live values (added).
from parts import screen
from uisource import Screen

SCREENS = [
    screen(Screen, 46, "ui.title.functions", "ui.desc.functions", added=True),
    screen(Screen, 47, "ui.title.variables", "ui.desc.variables", added=True),
    screen(Screen, 48, "ui.title.live_values", "ui.desc.live_values", added=True),
]
