# Every screen names itself: its name stands in the widest free stretch of
# its navigation bar. The setpoints, the time programmes and the sensors
# carry a heading along their top edge instead: which setpoint, channel or
# sensor list the screen shows.
from parts import BAR_HEIGHT, BAR_Y, DISPLAY_WIDTH, LEFT_MIDDLE, SHOWN, TITLE
from uisource import StaticText, Widget

# The name each screen shows, by screen id: the label of the key that leads
# there where one names it.
NAMES = {
    0: "screen.control", 1: "ui.menu.values", 5: "ui.menu.heating", 6: "ui.menu.cooling",
    7: "ui.menu.settings", 9: "ui.menu.temp_fan", 12: "ui.title.fan", 13: "ui.title.home",
    14: "screen.home_value", 15: "screen.status", 33: "ui.title.plant", 34: "ui.title.settings",
    35: "ui.title.language", 36: "ui.title.clock", 37: "ui.title.display",
    38: "ui.title.sound", 39: "ui.title.modbus", 40: "ui.title.alarms", 41: "ui.title.users",
    42: "ui.title.service", 45: "ui.title.acknowledge", 46: "ui.title.functions",
    31: "screen.copy_channels", 47: "ui.title.variables", 48: "ui.title.live_values",
}
TITLE_INSET = 4  # the name's distance from the keys beside it
WIDE = 200  # a stretch this wide takes the larger font


def free_stretch(screen):
    """The widest run of the bar's width that none of its keys covers, as
    (x, width)."""
    taken = sorted((w.x, w.x + w.w) for w in screen.widgets if w.y >= BAR_Y and w.w > 0)
    best, left = (0, 0), 0
    for start, end in taken + [(DISPLAY_WIDTH, DISPLAY_WIDTH)]:
        if start - left > best[1]:
            best = (left, start - left)
        left = max(left, end)
    return best


def named(screens):
    """The screens with their names in their bars."""
    for screen in screens:
        if screen.id not in NAMES:
            continue
        x, width = free_stretch(screen)
        font = "LATO_18" if width >= WIDE else "LATO_14"
        screen.widgets.append(Widget(
            "OBJ_TEXT", x + TITLE_INSET, BAR_Y, width - 2 * TITLE_INSET, BAR_HEIGHT,
            TITLE, font=font, color="TEXT", wflags=SHOWN, cflags=LEFT_MIDDLE,
            options=StaticText(NAMES[screen.id])))
    return screens
