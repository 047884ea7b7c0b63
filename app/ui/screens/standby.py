# The screen saver's screen (added; its clock and wake-up button come with
# the controls).
from uisource import Screen

SCREENS = [Screen(44, "ui.title.standby", "ui.desc.standby", added=True)]
