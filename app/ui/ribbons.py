# The ribbons of the live-values and Modbus screens (added): strips of tiles,
# one per active variable of the function a screen variable selects.
from parts import SHOWN
from uisource import Ribbon, Widget

BUTTON_WIDTH = 40
# The strip in the text colour: the tiles' own texts are white and light grey
# in skin 0 (its fixed combined-display colours), dark in the dark skin.
STRIP_COLOR = "TEXT"
# Icon types of the variables (Var(..., icon=N) in app/vm) and their tiles' icons.
ICONS = [(1, "TILE_TEMPERATURE"), (2, "TILE_FAN"), (3, "TILE_PERCENT"), (4, "TILE_CLOCK")]


def ribbon(x, y, w, h, id, sv, shown, align=0, group=None, high_unit=False,
           low_fractions=False):
    """A ribbon with the chevron end buttons of the navigation bar's face."""
    return Widget("OBJ_RIBBON", x, y, w, h, id, wflags=SHOWN, added=True, options=Ribbon(
        sv, group=group, shown=shown, align=align, high_unit=high_unit,
        low_fractions=low_fractions, color=STRIP_COLOR, button_width=BUTTON_WIDTH,
        button_type="NAV", left="PAGE_LEFT", right="PAGE_RIGHT", icons=ICONS))
