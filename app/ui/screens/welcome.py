# The welcome screen, shown after start-up (its fan logo and start button
# come with the controls).
from uisource import Screen

SCREENS = [Screen(32, "ui.title.welcome", "ui.desc.welcome")]
