# Fan stages and speeds.
from parts import screen
from uisource import Screen

SCREENS = [screen(Screen, 12, "ui.title.fan", "ui.desc.fan")]
