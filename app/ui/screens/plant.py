# The plant's status pages (added).
from parts import screen
from uisource import Screen

SCREENS = [screen(Screen, 33, "ui.title.plant", "ui.desc.plant", added=True)]
