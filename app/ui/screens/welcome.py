# The welcome screen, shown after start-up (its fan logo comes with the
# controls): a start button leads to the home screen.
from parts import start_button
from uisource import Screen

HOME = 13

SCREENS = [Screen(32, "ui.title.welcome", "ui.desc.welcome", widgets=[start_button(HOME)])]
