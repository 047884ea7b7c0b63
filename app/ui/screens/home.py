# The overview pages.
from parts import screen
from uisource import Screen

SCREENS = [
    screen(Screen, 13, "ui.title.home", "ui.desc.home"),
    screen(Screen, 14, "ui.title.home", "ui.desc.home_components"),
    screen(Screen, 15, "ui.title.home", "ui.desc.home_status"),
]
