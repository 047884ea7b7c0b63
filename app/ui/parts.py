# Rows that many screens and popups share: the navigation bar of the screens
# and the close and help buttons of the popups.
from uisource import Action, ButtonInfo, Cmp, Condition, DapArray, VmEvent, Widget

DISPLAY_WIDTH = 480
DISPLAY_HEIGHT = 272
BAR_HEIGHT = 40  # the navigation bar along the bottom of a screen
BAR_Y = DISPLAY_HEIGHT - BAR_HEIGHT
NAV_WIDTH = 48  # ten buttons fill the bar
MAX_TARGETS = 8  # between back and help
POPUP_BUTTON_SIZE = 32  # close and help in a popup's top right corner
SCREEN_CONTROL_BASE = 8192  # the navigation rows of a screen: 8192, 8193, ...
POPUP_CONTROL_BASE = 16384  # popup n: 16384 + 64 n, 16384 + 64 n + 1
POPUP_CONTROL_STRIDE = 64
CALIBRATION = 250  # the touch calibration, opened like a screen
ALARM_SUMMARY_POPUP = 7

# Where each screen leads besides back, Home and help, and the icon of each
# target. The account menu (0) and the actual values (1) lead on from their
# own labelled buttons and values, so their bars repeat none of them; the
# settings lead to the service screen from their content, and the live
# values lead to the functions.
HOME = 13
OUT_TO = {
    13: [14, 12, 16, 0, 33, 34, 40, 48],
    14: [15],
    0: [1, 5, 6, 7, 9],
    1: [2, 3, 4, 8, 10, 11],
    34: [35, 36, 37, 38, 39, 41],
    40: [45],
    42: [CALIBRATION],
    46: [47],
    48: [46, 43],
}
CONTENT_TARGETS = {0, 1}  # screens whose targets are buttons of their content
# The time-programme tables lead to the next channel and to their editor.
TIME_TABLES = range(16, 24)
for _table in TIME_TABLES:
    OUT_TO[_table] = [16 + (_table - 16 + 1) % len(TIME_TABLES), _table + 8]

TARGET_ICONS = {
    0: "SETPOINTS", 12: "FAN_KEY", 13: "HOME", 14: "HOME_PAGES", 15: "NEXT", 16: "TIME_PROGRAM",
    33: "TREND", 34: "SETTINGS", 35: "LANGUAGE", 36: "CLOCK", 37: "DISPLAY", 38: "SOUND",
    39: "BUS", 40: "ALARMS", 41: "USERS", 42: "SERVICE", 43: "SENSORS", 45: "ACK_LIST",
    46: "FUNCTIONS", 47: "LIST", 48: "LIVE_VALUES", CALIBRATION: "CALIBRATION",
}
for _table in TIME_TABLES:
    TARGET_ICONS[_table + 8] = "TABLE"


def target_icon(screen_id, target):
    """The time-programme tables step to the next one with an arrow."""
    if screen_id in TIME_TABLES and target in TIME_TABLES:
        return "NEXT"
    return TARGET_ICONS[target]
# Screens whose bars hold more keys than the usual pitch leaves room for
# beside the title: their navigation keys are narrower.
NARROW_BARS = {12, 13, 34, 40}
NARROW_WIDTH = 40


CENTRED = 2 | 12  # the kit's horizontal and vertical centring of texts and icons
LEFT_MIDDLE = 0 | 12  # the kit's left and vertically centred text
SHOWN = 0x2  # the kit's create flag of a visible window
NAV_FACE = ButtonInfo(button_type="NAV")  # cut corners in every skin
HOME_KEY = SCREEN_CONTROL_BASE + 1 + MAX_TARGETS + 2  # after the alarm summary's button
TITLE = HOME_KEY + 1


def nav_button(x, y, w, h, id, bitmap, action):
    return Widget("OBJ_BUTTON", x, y, w, h, id, bitmap=bitmap, wflags=SHOWN, cflags=CENTRED,
                  actions=[action], options=NAV_FACE)


def nav_width(screen_id):
    return NARROW_WIDTH if screen_id in NARROW_BARS else NAV_WIDTH


def navigation_bar(screen_id):
    """Back at the left, the screen's targets beside it; help at the right
    and Home left of help (Home itself has none)."""
    targets = [] if screen_id in CONTENT_TARGETS else OUT_TO.get(screen_id, [])
    assert len(targets) <= MAX_TARGETS, "screen %d: more than %d targets" % (screen_id, MAX_TARGETS)
    pitch = nav_width(screen_id)
    rows = [nav_button(0, BAR_Y, pitch, BAR_HEIGHT, SCREEN_CONTROL_BASE, "BACK",
                       Action("CA_PREVSCREEN"))]
    for n, target in enumerate(targets):
        rows.append(nav_button(pitch * (n + 1), BAR_Y, pitch, BAR_HEIGHT,
                               SCREEN_CONTROL_BASE + 1 + n, target_icon(screen_id, target),
                               Action("CA_SHOWSCREEN", target)))
    rows.append(nav_button(DISPLAY_WIDTH - pitch, BAR_Y, pitch, BAR_HEIGHT,
                           SCREEN_CONTROL_BASE + 1 + len(targets), "HELP", Action("CA_SCREENHELP")))
    if screen_id != HOME:
        rows.append(nav_button(DISPLAY_WIDTH - 2 * pitch, BAR_Y, pitch, BAR_HEIGHT, HOME_KEY,
                               "HOME", Action("CA_SHOWSCREEN", HOME)))
    return rows


def alarm_summary_button():
    """Home's button to the alarm summary, in its top right corner."""
    return nav_button(DISPLAY_WIDTH - POPUP_BUTTON_SIZE, 0, POPUP_BUTTON_SIZE, POPUP_BUTTON_SIZE,
                      SCREEN_CONTROL_BASE + 1 + MAX_TARGETS + 1, "ALARMS",
                      Action("CA_SHOWPOPUP", ALARM_SUMMARY_POPUP))


def start_button(target):
    """The welcome screen's start button, in the middle of the screen."""
    return nav_button((DISPLAY_WIDTH - NAV_WIDTH) // 2, (DISPLAY_HEIGHT - BAR_HEIGHT) // 2,
                      NAV_WIDTH, BAR_HEIGHT,
                      SCREEN_CONTROL_BASE, "START", Action("CA_SHOWSCREEN", target))


def wake_button(target):
    """The standby screen: a touch anywhere leads to target."""
    return nav_button(0, 0, DISPLAY_WIDTH, DISPLAY_HEIGHT, SCREEN_CONTROL_BASE, None,
                      Action("CA_SHOWSCREEN", target))


def popup_buttons(popup_id, width):
    """Close and help buttons in the popup's top right corner."""
    close_id = POPUP_CONTROL_BASE + POPUP_CONTROL_STRIDE * popup_id
    size = POPUP_BUTTON_SIZE
    return [
        nav_button(width - size, 0, size, size, close_id, "CLOSE",
                   Action("CA_ENDPOPUP", popup_id)),
        nav_button(width - 2 * size, 0, size, size, close_id + 1, "HELP",
                   Action("CA_POPUPHELP", popup_id)),
    ]


def screen(cls, id, title, description, **kwargs):
    """A screen with its navigation bar (the welcome and standby screens have none)."""
    widgets = navigation_bar(id)
    if id == HOME:
        widgets.append(alarm_summary_button())
    return cls(id, title, description, widgets=widgets, **kwargs)


USER_LEVEL = (0, 89, 0, 0)  # the logged-in user's level


def switch_events(dap, on, off, when_on, when_off):
    """Two VM events on dap: the action when_on while comparison on holds,
    when_off while comparison off holds."""
    source = DapArray([dap])
    return [VmEvent([Condition(source, [on])], actions=[when_on]),
            VmEvent([Condition(source, [off])], actions=[when_off])]


def from_level(level, reached, below):
    """The action reached from the user level level on, below under it."""
    return switch_events(USER_LEVEL, Cmp("VMCMP_GTE", level), Cmp("VMCMP_LT", level), reached,
                         below)


def shown_from_level(level, control):
    """Events that show control from the user level level on and hide it below."""
    return from_level(level, Action("CA_SHOWCONTROL", control), Action("CA_HIDECONTROL", control))
