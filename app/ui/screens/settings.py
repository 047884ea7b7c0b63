# The panel's settings (added): the menu and its pages.
from parts import CENTRED, SCREEN_CONTROL_BASE, SHOWN, screen
from uisource import Action, ButtonInfo, Screen, VmVal, Widget
from value_rows import ROW_HEIGHT, on_off, source, stepper, text_button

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
next(s for s in SCREENS if s.id == 36).widgets.append(SET_TIME)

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
    rows += stepper(4, 4 + 2 * PITCH, COLUMN, CONTENT + 4, STANDBY_MODE, "tpl.standby_mode", FONT,
                    input=False, key=KEY)
    rows += on_off(4, 4 + 3 * PITCH, COLUMN, CONTENT + 7, NIGHT_SLEEP, "tpl.night_sleep", FONT,
                   key=48)
    for n, (dap, template) in enumerate(BRIGHTNESS):
        rows += stepper(244, 4 + n * PITCH, COLUMN, CONTENT + 10 + 3 * n, dap, template, FONT,
                        input=False, key=KEY)
    return rows


# Sound (38): the click and alarm sounds on or off, and a test of the buzzer
# (its trigger's write level, 7, enables the key).
CLICK_SOUND = (0, 80, 7, 4)
ALARM_SOUND = (0, 80, 7, 5)
SOUND_TRIGGER = (0, 80, 7, 1)


def sound_rows():
    return (on_off(8, 8, 464, CONTENT, CLICK_SOUND, "tpl.click_sound")
            + on_off(8, 8 + PITCH + 4, 464, CONTENT + 3, ALARM_SOUND, "tpl.alarm_sound")
            + [text_button(8, 8 + 2 * (PITCH + 4), 464, ROW_HEIGHT, CONTENT + 6, "edit.test_sound",
                           [Action("CA_SETVMVAL", VmVal(source(SOUND_TRIGGER), 1))])])


next(s for s in SCREENS if s.id == 37).widgets += display_rows()
next(s for s in SCREENS if s.id == 38).widgets += sound_rows()
