# The event displays of the alarms screen and the alarm popups (added): a
# button per event, its text over a details line, coloured and marked by
# the event's level (0 no event, 1 information, 2 warning, 3 alarm, 4 fault).
from uisource import ButtonInfo, DapArray, EventDisplay, Widget

LEFT_VCENTRED = 12  # the kit's left alignment, vertically centred
SHOWN = 0x2
FIRST_SLOT = 29042  # active-alarm slots 29042..29046
HISTORY = 29040
LEVEL_BITMAPS = ["OK", "INFO", "WARNING", "ALARM_ACTIVE", "FAULT"]  # the alarm-level icons
# The texts are in the text colour at every level (the class colours are too
# faint on the skins' faces to read); the level icons carry the class colour.
LEVEL_MAIN_COLORS = ["TEXT"] * 5
LEVEL_DETAILS_COLORS = ["TEXT"] * 5
# Category 0 (information) names the unit, the alarm classes 1-3 their function.
TEMPLATES = [(0, "event.tplInfo"), (1, "event.tplAlarm"), (2, "event.tplAlarm"),
             (3, "event.tplAlarm")]
FACE = ButtonInfo(button_type="MENU", text_offset=(34, 0), image_offset=(4, 0))


def event_display(x, y, w, h, id, source, sv=None):
    """An event display over an event entry (source) or the history (with
    sv, the screen variable picking the entry)."""
    return Widget("OBJ_EVENTDISPLAY", x, y, w, h, id, wflags=SHOWN, cflags=LEFT_VCENTRED,
                  added=True, options=EventDisplay(
                      DapArray([source]), sv=sv, button=FACE, bitmaps=LEVEL_BITMAPS,
                      main_colors=LEVEL_MAIN_COLORS, details_colors=LEVEL_DETAILS_COLORS,
                      main_font="LATO_18", details_font="LATO_14", lower_height=65535,
                      today="event.today", templates=TEMPLATES))


def slot_display(x, y, w, h, id, slot):
    return event_display(x, y, w, h, id, (0, 0, 0, FIRST_SLOT + slot))


def history_display(x, y, w, h, id, sv):
    return event_display(x, y, w, h, id, (0, 0, 0, HISTORY), sv=sv)
