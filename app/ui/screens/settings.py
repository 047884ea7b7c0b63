# The panel's settings (added): the menu and its pages.
from displays import setting_row
from parts import CENTRED, SCREEN_CONTROL_BASE, SHOWN, screen
from uisource import Action, ButtonInfo, GeoArea, GeoLocation, GeoPos, DapArray, Screen, Widget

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

# List settings chosen in the selection dialog (added), on the right half of
# their screens: (screen, variables).
SETTING_ROW_X = 250
SETTING_ROW_PITCH = 60
SETTING_ROW_BASE = SCREEN_CONTROL_BASE + 40
LIST_SETTINGS = [
    (35, [(0, 80, 0, 0), (0, 80, 0, 1)]),                   # language, skin
    (37, [(0, 80, 0, 51), (0, 80, 0, 52), (0, 80, 1, 0)]),  # standby, night, brightness
    (38, [(0, 80, 7, 4), (0, 80, 7, 5)]),                   # click and alarm sound
]
for _screen_id, _daps in LIST_SETTINGS:
    _screen = next(s for s in SCREENS if s.id == _screen_id)
    for _n, _dap in enumerate(_daps):
        _screen.widgets += setting_row(SETTING_ROW_X, 10 + SETTING_ROW_PITCH * _n,
                                       SETTING_ROW_BASE + 2 * _n, _dap)
