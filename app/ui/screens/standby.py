# The screen saver's screen (added; its clock comes with the controls): a
# touch anywhere wakes the panel to the home screen.
from parts import wake_button
from uisource import Screen

HOME = 13

SCREENS = [Screen(44, "ui.title.standby", "ui.desc.standby", widgets=[wake_button(HOME)],
                  added=True)]
