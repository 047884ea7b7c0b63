# The panel's settings (added): the menu and its pages.
from parts import screen
from uisource import Screen

SCREENS = [
    screen(Screen, 34, "ui.title.settings", "ui.desc.settings", added=True),
    screen(Screen, 35, "ui.title.language", "ui.desc.language", added=True),
    screen(Screen, 36, "ui.title.clock", "ui.desc.clock", added=True),
    screen(Screen, 37, "ui.title.display", "ui.desc.display", added=True),
    screen(Screen, 38, "ui.title.sound", "ui.desc.sound", added=True),
]
