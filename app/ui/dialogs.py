# The system dialogs' looks: the numeric keypad, the on-screen keyboard, the
# time, selection, location, help, event-overview and event dialogs. Control
# ids count up from the dialog's id base (0x1000 the keypad, 0x1080 the
# keyboard, 0x1100 time, 0x1180 selection, 0x1200 overview, 0x1280 event,
# 0x1300 location, 0x1380 help).
from parts import CENTRED, SHOWN
from uisource import (ButtonInfo, Dialog, Drawing, EventDisplay, EventDlgConfig, EventOverviewDlgConfig,
                      GeoDlgConfig, HelpDlgConfig, ListOptions, StaticText, TimeDlgConfig,
                      TxtDlgConfig, TxtLayout, TxtLayoutGroup, Widget)

NUM_BASE = 0x1000
TXT_BASE = 0x1080
LEFT_VCENTRED = 12  # the kit's vertical centring, left aligned

# Roles of the skin's bitmaps and faces in the dialogs.
KEY_FACE = None  # the button type paints the key
WIDE_KEY = None
SIGN_FACE = None
OK_FACE = "OK"
CLOSE_FACE = "CLOSE"
BACKSPACE_FACE = "BACK"
KEY_TYPE = "MENU"
ICON_KEY_TYPE = "KEY"  # close and OK: rounded keys with an icon
BIG = "LATO_24"
MEDIUM = "LATO_18"


def button(x, y, w, h, id, text=None, font=None, color=None, bitmap=None, button_type=None,
           text_offset=(0, 0), cflags=CENTRED):
    return Widget("OBJ_BUTTON", x, y, w, h, id, font=font, color=color, bitmap=bitmap,
                  wflags=SHOWN, cflags=cflags,
                  options=ButtonInfo(text=text, button_type=button_type,
                                     text_offset=text_offset))


def key(x, y, id, text):
    return button(x, y, 55, 55, id, text=text, font=BIG, color="TEXT", bitmap=KEY_FACE,
                  button_type=KEY_TYPE)


# -- numeric keypad --------------------------------------------------------

DIGIT_0 = NUM_BASE + 1
POINT = NUM_BASE + 11
SIGN = NUM_BASE + 12
BACKSPACE = NUM_BASE + 13
ENTRY = NUM_BASE + 14
CANCEL = NUM_BASE + 18
HELP = NUM_BASE + 19
OK = NUM_BASE + 20
TITLE = NUM_BASE + 21
BACKGROUND = NUM_BASE + 0x40
ENTRY_FRAME = NUM_BASE + 0x41
KEY_COLUMNS = (130, 190, 250)
KEY_ROWS = (15, 70, 125, 180)


def digit_key(n):
    """Digits 1-9 in three rows from the top, as on a phone."""
    column, row = (n - 1) % 3, (n - 1) // 3
    return key(KEY_COLUMNS[column], KEY_ROWS[row], DIGIT_0 + n, "dlg.key.%d" % n)


NUM_DLG = Dialog(rect=(75, 10, 375, 256), variants=[[
    Widget("OBJ_BMP", 1, 0, 375, 256, BACKGROUND, bitmap="KEYPAD", wflags=SHOWN),
    button(328, 1, 44, 41, CANCEL, color="TEXT", bitmap=CLOSE_FACE, button_type=ICON_KEY_TYPE),
    button(0, 10, 105, 60, TITLE, font=MEDIUM, color="TEXT", button_type=KEY_TYPE,
           text_offset=(20, 0), cflags=LEFT_VCENTRED),
    Widget("OBJ_BMP", 12, 80, 90, 40, ENTRY_FRAME, bitmap="ENTRY_FRAME", wflags=SHOWN),
    button(310, 178, 60, 60, OK, color="BACKGROUND", bitmap=OK_FACE, button_type=ICON_KEY_TYPE),
] + [digit_key(n) for n in range(1, 10)] + [
    key(KEY_COLUMNS[0], KEY_ROWS[3], POINT, "dlg.key.point"),
    key(KEY_COLUMNS[1], KEY_ROWS[3], DIGIT_0, "dlg.key.0"),
    button(KEY_COLUMNS[2], KEY_ROWS[3], 55, 55, SIGN, font=BIG, color="TEXT", bitmap=SIGN_FACE,
           button_type=KEY_TYPE),
    button(70, 180, 55, 55, BACKSPACE, bitmap=BACKSPACE_FACE, button_type=KEY_TYPE),
    Widget("OBJ_TEXT", 25, 88, 64, 25, ENTRY, font=MEDIUM, wflags=SHOWN, cflags=CENTRED),
    # Between cancel and OK; created hidden and disabled, the code shows and
    # enables it when the caller gives a help text (the Debug window's
    # command dialog does), so no other keypad shows a dead key.
    Widget("OBJ_BUTTON", 320, 60, 44, 41, HELP, bitmap="HELP", wflags=0x10,
           cflags=CENTRED, options=ButtonInfo(button_type=ICON_KEY_TYPE)),
]])

# -- on-screen keyboard ----------------------------------------------------

TXT_ENTRY = TXT_BASE + 1
DELETE = TXT_BASE + 2
GROUP_SWITCH = TXT_BASE + 4
TXT_CANCEL = TXT_BASE + 5
TXT_OK = TXT_BASE + 7
TXT_TITLE = TXT_BASE + 8
SPACE = TXT_BASE + 15
FIRST_KEY = TXT_BASE + 16
# The character keys' rows: y, x of the first key, number of keys.
KEY_ROWS_TXT = ((70, 11, 10), (115, 33, 9), (160, 79, 7))
KEY_PITCH = 46


def character_keys():
    rows, id = [], FIRST_KEY
    for y, x0, count in KEY_ROWS_TXT:
        for k in range(count):
            rows.append(button(x0 + KEY_PITCH * k, y, 45, 45, id, font=BIG, color="TEXT",
                               bitmap=KEY_FACE, button_type=KEY_TYPE))
            id += 1
    return rows


TXT_DLG = Dialog(rect=(0, 0, 480, 272), variants=[[
    button(0, 0, 480, 35, TXT_TITLE, font=BIG, color="TEXT", button_type=KEY_TYPE,
           text_offset=(20, 0), cflags=LEFT_VCENTRED),
    button(443, 1, 37, 38, TXT_CANCEL, color="TEXT", bitmap=CLOSE_FACE, button_type=ICON_KEY_TYPE),
    button(394, 211, 68, 60, TXT_OK, color="BACKGROUND", bitmap=OK_FACE,
           button_type=ICON_KEY_TYPE),
    Widget("OBJ_TEXT", 65, 35, 350, 35, TXT_ENTRY, font=MEDIUM, wflags=SHOWN,
           cflags=LEFT_VCENTRED),
] + character_keys() + [
    button(29, 219, 60, 48, DELETE, text="dlg.key.delete", color="TEXT", button_type=KEY_TYPE),
    button(401, 160, 61, 45, GROUP_SWITCH, text="dlg.key.digits", color="TEXT",
           bitmap=WIDE_KEY, button_type=KEY_TYPE),
    button(99, 218, 289, 52, SPACE, text="dlg.key.space", color="TEXT", bitmap=WIDE_KEY,
           button_type=KEY_TYPE),
]])

LETTERS = "qwertzuiopasdfghjklyxcvbnm"
SYMBOLS = "1234567890#%&*-+/()!\"':;.?"
# German and English have the keys; the other languages, as this build
# fixes them, have empty layouts (only space, delete and the switch keys).
KEYED_LANGUAGES = (0, 1)
LANGUAGES = 6


def keyboard(language):
    keyed = language in KEYED_LANGUAGES
    layout = lambda keys: TxtLayout(keys if keyed else "", text="dlg.key.symbols")  # noqa: E731
    return TxtDlgConfig(language, [
        TxtLayoutGroup([layout(LETTERS)], text="dlg.key.abc"),
        TxtLayoutGroup([layout(SYMBOLS)], text="dlg.key.123"),
    ])


TXT_DLG.data = [keyboard(language) for language in range(LANGUAGES)]

# -- parts the other dialogs share ------------------------------------------

DISABLED = 0x10  # the kit's create flag of a disabled window
DIALOG_WIDTH = 480  # the full-screen dialogs
SMALL = "LATO_14"


def icon_key(x, y, w, h, id, bitmap, wflags=SHOWN):
    return Widget("OBJ_BUTTON", x, y, w, h, id, bitmap=bitmap, wflags=wflags, cflags=CENTRED,
                  options=ButtonInfo(button_type=ICON_KEY_TYPE))


def title(id, w=400, h=38, text=None):
    # The skin's own button text is transparent: the title names its colour.
    return button(0, 0, w, h, id, text=text, font=BIG, color="TEXT", button_type=KEY_TYPE,
                  text_offset=(20, 0),
                  cflags=LEFT_VCENTRED)


def text(x, y, w, h, id, key=None, font=MEDIUM, cflags=LEFT_VCENTRED):
    return Widget("OBJ_TEXT", x, y, w, h, id, font=font, wflags=SHOWN, cflags=cflags,
                  options=None if key is None else StaticText(text=key))


def panel(base, w=375, h=256):
    """The filled, framed background of a dialog smaller than the screen."""
    return [Widget("OBJ_DRAWING", 0, 0, w, h, base + 0x40, wflags=SHOWN,
                   options=Drawing(2, color1="BACKGROUND")),
            Widget("OBJ_DRAWING", 0, 0, w, h, base + 0x41, wflags=SHOWN,
                   options=Drawing(1, color1="ACCENT", radius=6))]


CLOSE_RECT = (443, 1, 37, 38)  # top right: close (cancel) in every full-screen dialog
OK_RECT = (394, 211, 68, 60)  # bottom right: confirm
HELP_X = 400  # left of close


def close(id):
    return icon_key(*CLOSE_RECT, id, CLOSE_FACE)


def help_key(id, x=HELP_X):
    """Created hidden and disabled: the code shows and enables it when there
    is help to show, so no dialog offers a dead key."""
    return icon_key(x, 1, 37, 38, id, "HELP", wflags=DISABLED)


def ok(id):
    return icon_key(*OK_RECT, id, OK_FACE)


def labelled_key(x, y, w, h, id, text):
    """A close or confirm key that carries its text on the icon keys' face."""
    return button(x, y, w, h, id, text=text, font=MEDIUM, color="TEXT",
                  button_type=ICON_KEY_TYPE)


# -- time and date ----------------------------------------------------------

TIME_BASE = 0x1100
TIME_BACK, TIME_HELP, TIME_OK, TIME_TITLE = (TIME_BASE + n for n in range(1, 5))
MINUTES, HOURS, DAY, MONTH, YEAR = (TIME_BASE + 16 + 3 * n for n in range(5))
FIELD_TOP = 48  # up key; the display below it, the down key below that


def field(x, w, display):
    """A field: its up key above its display, its down key below."""
    return [icon_key(x, FIELD_TOP, w, 44, display + 1, "PAGE_UP"),
            button(x, FIELD_TOP + 48, w, 56, display, font=BIG, color="TEXT",
                   button_type=KEY_TYPE),
            icon_key(x, FIELD_TOP + 108, w, 44, display + 2, "PAGE_DOWN")]


# The date variant's keys are labelled "Back" and "OK"; they sit in the
# corners of the other dialogs' close and OK keys, on the same face, the
# back key as wide as its text needs.
LABELLED_BACK_WIDTH = 100


def time_frame(labelled=False):
    if not labelled:
        return [title(TIME_TITLE), help_key(TIME_HELP), close(TIME_BACK), ok(TIME_OK)]
    back_x = DIALOG_WIDTH - LABELLED_BACK_WIDTH
    return [title(TIME_TITLE, w=back_x - 43), help_key(TIME_HELP, x=back_x - 43),
            labelled_key(back_x, CLOSE_RECT[1], LABELLED_BACK_WIDTH, CLOSE_RECT[3], TIME_BACK,
                         "dlg.back"),
            labelled_key(*OK_RECT, TIME_OK, "dlg.ok")]


def fields(columns):
    return [row for x, w, display in columns for row in field(x, w, display)]


TIME_DLG = Dialog(rect=(0, 0, 480, 272), variants=[
    time_frame() + fields([(130, 100, HOURS), (250, 100, MINUTES)]),
    # Dates of the controller's registers hold day and month only: no year.
    time_frame(labelled=True) + fields([(110, 110, DAY), (260, 110, MONTH)]),
    time_frame() + fields([(10, 84, DAY), (102, 84, MONTH), (194, 84, YEAR), (294, 84, HOURS),
                           (386, 84, MINUTES)]),
], data=[TimeDlgConfig()])

# -- selection --------------------------------------------------------------

SEL_BASE = 0x1180
SEL_BACK, SEL_OK, SEL_TITLE = SEL_BASE + 1, SEL_BASE + 3, SEL_BASE + 4
SEL_PREVIOUS, SEL_NEXT, SEL_LIST, SEL_TEXT = (SEL_BASE + n for n in range(16, 20))
TOGGLE_ON, TOGGLE_OFF = SEL_BASE + 20, SEL_BASE + 21


def sel_list(x, y, w, h, rows):
    return Widget("OBJ_LIST", x, y, w, h, SEL_LIST, font=MEDIUM, wflags=SHOWN,
                  options=ListOptions("LIST_VOID", rows, frame=1, next=SEL_NEXT,
                                      previous=SEL_PREVIOUS, unnamed="dlg.unnamed"))


def sel_frame():
    return panel(SEL_BASE) + [title(SEL_TITLE, w=320, h=42), icon_key(328, 1, 44, 41, SEL_BACK, CLOSE_FACE),
            icon_key(305, 204, 64, 48, SEL_OK, OK_FACE)]


def side_arrows():
    return [icon_key(305, 48, 64, 64, SEL_PREVIOUS, "PAGE_UP"),
            icon_key(305, 120, 64, 64, SEL_NEXT, "PAGE_DOWN")]


SELECTION_DLG = Dialog(rect=(75, 10, 375, 256), variants=[
    sel_frame() + side_arrows() + [sel_list(6, 52, 292, 186, 6)],
    sel_frame() + [sel_list(6, 52, 363, 124, 4), text(8, 178, 360, 22, SEL_TEXT, font=SMALL),
                   icon_key(165, 204, 64, 48, SEL_PREVIOUS, "PAGE_UP"),
                   icon_key(235, 204, 64, 48, SEL_NEXT, "PAGE_DOWN")],
    sel_frame() + side_arrows() + [
        sel_list(6, 52, 292, 155, 5),
        icon_key(6, 220, 36, 32, TOGGLE_ON, "ACKNOWLEDGE"),
        icon_key(6, 220, 36, 32, TOGGLE_OFF, "MINUS"),
        text(48, 220, 250, 32, SEL_TEXT, font=SMALL)],
])

# -- location ---------------------------------------------------------------

GEO_BASE = 0x1300
GEO_BACK, GEO_HELP, GEO_OK, GEO_TITLE = (GEO_BASE + n for n in range(1, 5))
AREA, LOCATION, CAPTION = GEO_BASE + 16, GEO_BASE + 17, GEO_BASE + 21
LATITUDE_UP, LONGITUDE_UP, TIMEZONE_UP = GEO_BASE + 18, GEO_BASE + 22, GEO_BASE + 26
GEO_COLUMNS = ((10, LATITUDE_UP, "geo.latitude"), (165, LONGITUDE_UP, "geo.longitude"),
               (320, TIMEZONE_UP, "geo.timezone"))


def geo_column(x, up, caption):
    return [text(x, 84, 150, 20, CAPTION, key=caption, font=SMALL, cflags=CENTRED),
            icon_key(x, 104, 150, 32, up, "PAGE_UP"),
            button(x, 138, 150, 34, up + 1, font=MEDIUM, color="TEXT", button_type=KEY_TYPE),
            icon_key(x, 174, 150, 32, up + 2, "PAGE_DOWN")]


GEO_DLG = Dialog(rect=(0, 0, 480, 272), variants=[
    [title(GEO_TITLE), help_key(GEO_HELP), close(GEO_BACK), ok(GEO_OK),
     button(10, 40, 225, 40, AREA, font=MEDIUM, color="TEXT", button_type=KEY_TYPE),
     button(245, 40, 225, 40, LOCATION, font=MEDIUM, color="TEXT", button_type=KEY_TYPE)]
    + [row for column in GEO_COLUMNS for row in geo_column(*column)],
], data=[GeoDlgConfig()])

# -- help -------------------------------------------------------------------

HELP_BASE = 0x1380
HELP_CLOSE, HELP_TITLE, HELP_UP, HELP_DOWN, HELP_TEXT = (HELP_BASE + n for n in range(1, 6))

HELP_DLG = Dialog(rect=(0, 0, 480, 272), variants=[[
    title(HELP_TITLE, w=440), close(HELP_CLOSE),
    Widget("OBJ_TEXT", 20, 46, 440, 180, HELP_TEXT, font=SMALL, wflags=SHOWN, cflags=0),
    icon_key(150, 230, 80, 40, HELP_UP, "PAGE_UP", wflags=SHOWN | DISABLED),
    icon_key(250, 230, 80, 40, HELP_DOWN, "PAGE_DOWN"),
]], data=[HelpDlgConfig(range="help.range", step="help.step", default="help.default",
                        choices="help.choices")])

# -- event overview ---------------------------------------------------------

OVERVIEW_BASE = 0x1200
OVERVIEW_BACK, FILTER = OVERVIEW_BASE + 1, OVERVIEW_BASE + 4
PAGE_PREVIOUS, PAGE_NEXT = OVERVIEW_BASE + 10, OVERVIEW_BASE + 11
FIRST_DISPLAY, FIRST_DETAILS = OVERVIEW_BASE + 16, OVERVIEW_BASE + 32
LEVEL_BITMAPS = ["VOID", "INFO", "WARNING", "ALARM_ACTIVE", "FAULT"]
LEVEL_COLORS = ["TEXT"] * 5  # the level icons carry the class colour


def event_display(k):
    return Widget("OBJ_EVENTDISPLAY", 10, 36 + 50 * k, 320, 50, FIRST_DISPLAY + k, wflags=SHOWN,
                  cflags=LEFT_VCENTRED,
                  options=EventDisplay(None, button=ButtonInfo(button_type=KEY_TYPE,
                                                               text_offset=(36, 0),
                                                               image_offset=(6, 0)),
                                       bitmaps=LEVEL_BITMAPS, main_colors=LEVEL_COLORS,
                                       details_colors=["TEXT"] * 5, main_font=MEDIUM,
                                       details_font=SMALL))


OVERVIEW_DLG = Dialog(rect=(0, 0, 480, 272), variants=[
    [text(10, 0, 380, 34, OVERVIEW_BASE + 48, key="evt.overview", font=BIG), close(OVERVIEW_BACK)]
    + [event_display(k) for k in range(4)] + [
        icon_key(336, 36, 60, 50, FIRST_DETAILS, "INFO"),
        icon_key(404, 60, 60, 60, PAGE_PREVIOUS, "PAGE_UP"),
        icon_key(404, 160, 60, 60, PAGE_NEXT, "PAGE_DOWN"),
        button(10, 238, 200, 32, FILTER, font=MEDIUM, color="TEXT", button_type=KEY_TYPE),
    ],
], data=[EventOverviewDlgConfig(filters=["evt.filter.all", "evt.information",
                                         "evt.warning", "evt.alarm",
                                         "evt.fault"])])

# -- event ------------------------------------------------------------------

EVENT_BASE = 0x1280
EVENT_CLOSE, EVENT_MIDDLE, ACKNOWLEDGE, EVENT_TITLE = (EVENT_BASE + n for n in range(1, 5))
FIRST_DETAILS_TEXT, EVENT_NAME, SECOND_DETAILS_TEXT = EVENT_BASE + 19, EVENT_BASE + 21, \
    EVENT_BASE + 23
# Writing 2 to variable 0 of an event's function (its alarm summary)
# acknowledges the function's alarms.
SUMMARY = 0
ACKNOWLEDGED = 2


def event_layout(acknowledge):
    rows = panel(EVENT_BASE) + [
        title(EVENT_TITLE, w=320, h=42, text="evt.dlg.title"),
        icon_key(328, 1, 44, 41, EVENT_CLOSE, CLOSE_FACE),
        text(10, 56, 355, 40, EVENT_NAME, font=BIG),
        text(10, 104, 355, 28, FIRST_DETAILS_TEXT, key="evt.dlg.since", font=MEDIUM),
        text(10, 136, 355, 52, SECOND_DETAILS_TEXT, key="evt.dlg.origin", font=SMALL)]
    if acknowledge:
        rows.append(button(195, 196, 174, 56, ACKNOWLEDGE, text="evt.dlg.acknowledge",
                           font=MEDIUM, color="TEXT", button_type=KEY_TYPE))
    return rows


EVENT_DLG = Dialog(rect=(75, 10, 375, 256), variants=[
    [], event_layout(False), event_layout(True), event_layout(True),
], data=[EventDlgConfig(), EventDlgConfig(), EventDlgConfig(SUMMARY, ACKNOWLEDGED),
         EventDlgConfig(SUMMARY, ACKNOWLEDGED)], added=(2, 3))

DIALOGS = {"numDlgInfo": NUM_DLG, "textDlgInfo": TXT_DLG, "timeDlgInfo": TIME_DLG,
           "selectionDlgInfo": SELECTION_DLG, "geoDlgInfo": GEO_DLG, "helpDlgInfo": HELP_DLG,
           "errorCollDlgInfo": OVERVIEW_DLG, "eventDlgInfo": EVENT_DLG}
