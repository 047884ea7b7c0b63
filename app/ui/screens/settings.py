# The panel's settings (added): the menu and its pages.
from displays import value_display
from parts import CENTRED, NAV_FACE, SCREEN_CONTROL_BASE, SHOWN, screen, shown_from_level
from uisource import (Action, ButtonInfo, Clock, Cmp, Condition, ControlText, DapArray, GeoArea,
                      GeoLocation, GeoPos, Screen, SetSv, VmEvent, VmVal, Widget)
from value_rows import ROW_HEIGHT, on_off, source, stepper, text_button
from titles import named

SCREENS = [
    screen(Screen, 34, "ui.title.settings", "ui.desc.settings", added=True),
    screen(Screen, 35, "ui.title.language", "ui.desc.language", added=True),
    screen(Screen, 36, "ui.title.clock", "ui.desc.clock", added=True),
    screen(Screen, 37, "ui.title.display", "ui.desc.display", added=True),
    screen(Screen, 38, "ui.title.sound", "ui.desc.sound", added=True),
]

# The clock screen's "Set time" (added): the date-and-time picker of the
# panel's clock.
SET_TIME = Widget("OBJ_BUTTON", 20, 60, 200, 56, SCREEN_CONTROL_BASE + 16, font="LATO_18",
                  color="TEXT", wflags=SHOWN, cflags=CENTRED, actions=[Action("CA_INPUTTIME")],
                  options=ButtonInfo(text="clock.set_time", button_type="ACTION"))
# Beside it the panel's date and time, so the operator sees what he sets.
CLOCK = Widget("OBJ_CLOCK", 240, 60, 220, 56, SCREEN_CONTROL_BASE + 18, font="LATO_24",
               color="TEXT", wflags=SHOWN, cflags=CENTRED, options=Clock("clock.template", NAV_FACE))
next(s for s in SCREENS if s.id == 36).widgets += [SET_TIME, CLOCK]

# The settings menu (added): the "Service" entry, in the grid after the
# preference pages, shows from the service level on; each preference page
# points the selected function (0, 80, 5, 20) at the preference function its
# label names, by that function's address, and opens the variables of that
# function.
SERVICE_SCREEN = 42
SERVICE_LEVEL = 3
SELECTED_FUNCTION_SV = 20
VARIABLES_SCREEN = 47
PREFERENCES = 80
# The label (the function's name) and the function with one of its variables.
PREFERENCE_PAGES = [("fn.presentation", 0, 0), ("fn.brightness", 1, 0), ("fn.touchscreen", 2, 0),
                    ("fn.sv", 5, 0), ("fn.time", 6, 2), ("fn.piezo", 7, 0), ("fn.leds", 8, 0)]
PAGE_BUTTONS = SCREEN_CONTROL_BASE + 16
SERVICE_ENTRY = PAGE_BUTTONS + len(PREFERENCE_PAGES)
PAGE_COLUMNS = 2
PAGE_WIDTH = 224
PAGE_HEIGHT = 48
PAGE_GAP = 8


def service_entry_events():
    """The entries of the service level: the Service entry and the preference
    pages (lists of the preferences' variables with their ids and internal
    names) show from that level on."""
    entries = [SERVICE_ENTRY] + [PAGE_BUTTONS + n for n in range(len(PREFERENCE_PAGES))]
    return [event for entry in entries for event in shown_from_level(SERVICE_LEVEL, entry)]


def page_button(n, text, actions):
    column, row = n % PAGE_COLUMNS, n // PAGE_COLUMNS
    return Widget(
        "OBJ_BUTTON", PAGE_GAP + (PAGE_WIDTH + 2 * PAGE_GAP) * column,
        PAGE_GAP + (PAGE_HEIGHT + PAGE_GAP) * row, PAGE_WIDTH, PAGE_HEIGHT,
        PAGE_BUTTONS + n, font="LATO_18", color="TEXT", wflags=SHOWN, cflags=CENTRED,
        actions=actions, options=ButtonInfo(text=text, button_type="ACTION"))


def preference_pages():
    rows = []
    for n, (text, function, variable) in enumerate(PREFERENCE_PAGES):
        point = SetSv(SELECTED_FUNCTION_SV, 1,
                      DapArray([(0, PREFERENCES, function, variable)]))
        rows.append(page_button(n, text, [Action("CA_SETSV", point),
                                          Action("CA_SHOWSCREEN", VARIABLES_SCREEN)]))
    rows.append(page_button(len(PREFERENCE_PAGES), "ui.title.service",
                            [Action("CA_SHOWSCREEN", SERVICE_SCREEN)]))
    return rows


_menu = next(s for s in SCREENS if s.id == 34)
_menu.events += service_entry_events()
_menu.widgets += preference_pages()
# Display (37): the screen saver's standby time (with its default), its
# mode and the night sleep on the left, the brightness settings on the right.
CONTENT = SCREEN_CONTROL_BASE + 32
COLUMN = 232
PITCH = ROW_HEIGHT + 2
STANDBY_TIME = (0, 80, 0, 50)
STANDBY_MODE = (0, 80, 0, 51)
NIGHT_SLEEP = (0, 80, 0, 52)
BRIGHTNESS = [((0, 80, 1, n), template) for n, template in enumerate(
    ["tpl.brightness_mode", "tpl.dim_after", "tpl.max_brightness", "tpl.min_brightness",
     "tpl.low_power"])]
FONT = "LATO_14"
KEY = 34  # narrow "-" and "+" keys leave room for the values' texts


def display_rows():
    rows = stepper(4, 4, COLUMN, CONTENT, STANDBY_TIME, "tpl.standby_time", FONT, input=False,
                   key=KEY)
    rows.append(text_button(4 + KEY + 4, 4 + PITCH, COLUMN - 2 * (KEY + 4), ROW_HEIGHT, CONTENT + 3,
                            "edit.default", [Action("CA_SETVMDEFAULT", source(STANDBY_TIME))],
                            font=FONT))
    # The standby mode is a list: a tap on it opens the selection dialog.
    rows += stepper(4, 4 + 2 * PITCH, COLUMN, CONTENT + 4, STANDBY_MODE, "tpl.standby_mode", FONT,
                    key=KEY)
    rows += on_off(4, 4 + 3 * PITCH, COLUMN, CONTENT + 7, NIGHT_SLEEP, "tpl.night_sleep", FONT,
                   key=48)
    for n, (dap, template) in enumerate(BRIGHTNESS):
        # The brightness mode (the first) is a list chosen in the selection dialog.
        rows += stepper(244, 4 + n * PITCH, COLUMN, CONTENT + 10 + 3 * n, dap, template, FONT,
                        input=n == 0, key=KEY)
    return rows


# Sound (38): the click and alarm sounds on or off, and a test of the buzzer
# (its trigger's write level, 7, enables the key).
CLICK_SOUND = (0, 80, 7, 4)
ALARM_SOUND = (0, 80, 7, 5)
SOUND_TRIGGER = (0, 80, 7, 1)


PIEZO_MODE = (0, 80, 7, 0)
PIEZO = [((0, 80, 7, 2), "tpl.piezo_frequency"), ((0, 80, 7, 3), "tpl.piezo_on_time")]
# The buzzer's mode is a number (0 click, 1 tone): its row names the mode in
# words, set by the value's events.
PIEZO_MODE_TEXTS = [(0, "tpl.piezo_click"), (1, "tpl.piezo_tone")]


def piezo_mode_row(y, id):
    """The buzzer's mode in words between its "-" and "+" keys."""
    row = stepper(244, y, COLUMN, id, PIEZO_MODE, "tpl.piezo_mode", FONT, input=False, key=KEY)
    value = row[0]
    row[0] = text_button(value.x, value.y, value.w, value.h, id, PIEZO_MODE_TEXTS[0][1], [],
                         font=FONT)
    return row


def sound_rows():
    """The sounds on or off and the test on the left, the buzzer's mode,
    frequency and on-time on the right."""
    rows = (on_off(4, 4, COLUMN, CONTENT, CLICK_SOUND, "tpl.click_sound", FONT, key=48)
            + on_off(4, 4 + PITCH, COLUMN, CONTENT + 3, ALARM_SOUND, "tpl.alarm_sound", FONT,
                     key=48)
            + [text_button(4, 4 + 2 * PITCH, COLUMN, ROW_HEIGHT, CONTENT + 6, "edit.test_sound",
                           [Action("CA_SETVMVAL", VmVal(source(SOUND_TRIGGER), 1))], font=FONT)])
    rows += piezo_mode_row(4, CONTENT + 10)
    for n, (dap, template) in enumerate(PIEZO, start=1):
        rows += stepper(244, 4 + n * PITCH, COLUMN, CONTENT + 10 + 3 * n, dap, template, FONT,
                        input=False, key=KEY)
    return rows


def piezo_mode_events():
    return [VmEvent([Condition(source(PIEZO_MODE), [Cmp("VMCMP_EQ", value)])],
                    actions=[Action("CA_SETCONTROLTXT", ControlText(CONTENT + 10, text=text))])
            for value, text in PIEZO_MODE_TEXTS]


next(s for s in SCREENS if s.id == 37).widgets += display_rows()
next(s for s in SCREENS if s.id == 38).widgets += sound_rows()
next(s for s in SCREENS if s.id == 38).events += piezo_mode_events()
# The location (added): presets by area, every place one hour east of UTC,
# and "Custom" for values entered by hand (hundredths of degrees and hours).
CET = 100
GEO_AREAS = [
    GeoArea("geo.germany", [GeoLocation("geo.berlin", 5252, 1340, CET),
                            GeoLocation("geo.hamburg", 5355, 999, CET),
                            GeoLocation("geo.munich", 4814, 1158, CET)]),
    GeoArea("geo.sweden", [GeoLocation("geo.stockholm", 5933, 1807, CET),
                           GeoLocation("geo.gothenburg", 5771, 1197, CET)]),
    GeoArea("geo.france", [GeoLocation("geo.paris", 4886, 235, CET),
                           GeoLocation("geo.lyon", 4576, 484, CET)]),
    GeoArea("geo.italy", [GeoLocation("geo.rome", 4190, 1250, CET),
                          GeoLocation("geo.milan", 4546, 919, CET)]),
    GeoArea("geo.netherlands", [GeoLocation("geo.amsterdam", 5237, 490, CET)]),
    GeoArea("geo.custom"),
]
LOCATION = GeoPos(DapArray([(0, 80, 9, 0)]), DapArray([(0, 80, 9, 1)]),
                  DapArray([(0, 80, 6, 12)]), title="geo.location", areas=GEO_AREAS)
SET_LOCATION = Widget("OBJ_BUTTON", 20, 130, 200, 56, SCREEN_CONTROL_BASE + 17, font="LATO_18",
                      color="TEXT", wflags=SHOWN, cflags=CENTRED,
                      actions=[Action("CA_INPUTGEOLOCATION", LOCATION)],
                      options=ButtonInfo(text="geo.location", button_type="ACTION"))
next(s for s in SCREENS if s.id == 36).widgets.append(SET_LOCATION)

# Language and skin (screen 35), added: a value display of each setting
# between a step down and a step up; a tap on the value picks it from the
# list in the selection dialog.
ROW_X, ROW_W, ROW_H, ROW_GAP = 16, 448, 48, 8
STEP_W = 56


def stepped_row(y, id, dap, template, down, up):
    """down, up: the bitmaps of the step buttons (CA_DECVMVAL, CA_INCVMVAL)."""
    target = VmVal(DapArray([dap]))
    value = value_display(ROW_X + STEP_W + ROW_GAP, y, ROW_W - 2 * (STEP_W + ROW_GAP), ROW_H,
                          id + 1, dap, template)
    value.actions = [Action("CA_INPUTVMVAL", DapArray([dap]))]
    return [
        Widget("OBJ_BUTTON", ROW_X, y, STEP_W, ROW_H, id, bitmap=down, wflags=SHOWN,
               cflags=CENTRED, actions=[Action("CA_DECVMVAL", target)],
               options=ButtonInfo(button_type="NAV")),
        value,
        Widget("OBJ_BUTTON", ROW_X + ROW_W - STEP_W, y, STEP_W, ROW_H, id + 2, bitmap=up,
               wflags=SHOWN, cflags=CENTRED, actions=[Action("CA_INCVMVAL", target)],
               options=ButtonInfo(button_type="NAV")),
    ]


def stepped_rows(rows, down, up):
    widgets = []
    for n, (dap, template) in enumerate(rows):
        widgets += stepped_row(16 + (ROW_H + ROW_GAP) * n, SCREEN_CONTROL_BASE + 32 + 3 * n, dap,
                               template, down, up)
    return widgets


LANGUAGE_ROWS = [((0, 80, 0, 0), "tpl.language"), ((0, 80, 0, 1), "tpl.skin")]
next(s for s in SCREENS if s.id == 35).widgets += stepped_rows(LANGUAGE_ROWS, "PAGE_LEFT",
                                                               "PAGE_RIGHT")

# Each screen with its name in its bar.
SCREENS = named(SCREENS)
