# The system dialogs' looks: the numeric keypad and the on-screen keyboard
# (the other dialogs come with their screens). Control ids count up from the
# dialog's id base: 0x1000 for the keypad, 0x1080 for the keyboard.
from parts import CENTRED, SHOWN
from uisource import (ButtonInfo, Dialog, StaticText, TxtDlgConfig, TxtLayout, TxtLayoutGroup,
                      Widget)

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
    button(0, 10, 105, 60, TITLE, font=MEDIUM, button_type=KEY_TYPE, text_offset=(20, 0),
           cflags=LEFT_VCENTRED),
    Widget("OBJ_BMP", 12, 80, 90, 40, ENTRY_FRAME, bitmap="ENTRY_FRAME", wflags=SHOWN),
    button(310, 178, 60, 60, OK, color="BACKGROUND", bitmap=OK_FACE, button_type=ICON_KEY_TYPE),
] + [digit_key(n) for n in range(1, 10)] + [
    key(KEY_COLUMNS[0], KEY_ROWS[3], POINT, "dlg.key.point"),
    key(KEY_COLUMNS[1], KEY_ROWS[3], DIGIT_0, "dlg.key.0"),
    button(KEY_COLUMNS[2], KEY_ROWS[3], 55, 55, SIGN, font=BIG, color="TEXT", bitmap=SIGN_FACE,
           button_type=KEY_TYPE),
    button(70, 180, 55, 55, BACKSPACE, bitmap=BACKSPACE_FACE, button_type=KEY_TYPE),
    Widget("OBJ_TEXT", 25, 88, 64, 25, ENTRY, font=MEDIUM, wflags=SHOWN, cflags=CENTRED),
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
    button(0, 0, 480, 35, TXT_TITLE, font=BIG, button_type=KEY_TYPE, text_offset=(20, 0),
           cflags=LEFT_VCENTRED),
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

DIALOGS = {"numDlgInfo": NUM_DLG, "textDlgInfo": TXT_DLG}
