# The definition's header: the welcome screen first, the light skin and
# English until the settings say otherwise.
from uisource import UiApp

WELCOME_SCREEN = 32
LIGHT_SKIN = 0
ENGLISH = 1

APP = UiApp(default_screen=WELCOME_SCREEN, default_skin=LIGHT_SKIN, default_lang=ENGLISH)
