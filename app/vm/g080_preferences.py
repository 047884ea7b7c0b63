from vmsource import Function, Group, Text, Var

LANGUAGE_MASK = 0x01  # the UI publishes the languages it offers at start
SKIN_MASK = 0x03  # the light and the dark skin
SCREEN_VARIABLES = 17
NO_SELECTION = 0xFFFFFFFF

# Screen-saver modes: 0 nothing, 1 display off, 2-11 off behind saver
# screen n, 12-21 saver screen n, 22-31 saver screen and popup n.
SAVER_WORDS = {
    "off_screen": dict(de="Aus, Bild", en="Off, screen", sv="Av, bild", fr="Éteint, écran",
                       it="Spento, schermata", nl="Uit, scherm"),
    "screen": dict(de="Bild", en="Screen", sv="Bild", fr="Écran", it="Schermata", nl="Scherm"),
    "popup": dict(de="Bild und Fenster", en="Screen and popup", sv="Bild och fönster",
                  fr="Écran et fenêtre", it="Schermata e finestra", nl="Scherm en venster"),
}
SAVER_TEXT_BASE = 2900
TEXTS = []
SAVER_KEYS = ["saver.nothing", "saver.display_off"]
for kind, first in (("off_screen", 2), ("screen", 12), ("popup", 22)):
    for n in range(10):
        key = "saver.%s.%d" % (kind, n + 1)
        TEXTS.append(Text(SAVER_TEXT_BASE + first + n, key, **{
            lang: "%s %d" % (word, n + 1) for lang, word in SAVER_WORDS[kind].items()}))
        SAVER_KEYS.append(key)

GROUPS = [
    Group(80, "grp.preferences", [
        Function(0, "fn.presentation", [
            Var(0, "VMT_LIST", "var.language", set=2, default=1, min=LANGUAGE_MASK,
                max=LANGUAGE_MASK, adjustable=0x01, persistent=True, fixed=True),
            # The skin choice is stored too, in a slot appended to the layout.
            Var(1, "VMT_LIST", "var.skin", set=6, default=0, min=SKIN_MASK, max=SKIN_MASK,
                adjustable=0x01, persistent=True, persist_added=True),
            Var(2, "VMT_LIST", "var.date_format", set=7, default=0, min=0x03, max=0x03, write=2),
            Var(50, "VMT_BYTE", "var.standby_duration", default=10, min=0, max=240,
                unit=" min", persistent=True, write=2),
            Var(51, "VMT_LIST", "var.standby_behaviour", set=8, default=1, min=0xFFFFFFFF,
                max=0xFFFFFFFF, persistent=True, write=2),
            Var(52, "VMT_LIST", "var.sleep_at_night", set=9, default=0, min=0x03, max=0x03,
                persistent=True, write=2),
            # Whether Home chooses its value itself (added, stored).
            Var(53, "VMT_LIST", "var.automatic_choice", set=3, default=0, min=0x03, max=0x03,
                write=2, persistent=True, persist_added=True, added=True),
            Var(130, "VMT_DWORD", "var.operating_minutes", unit=" min", write=7),
        ]),
        Function(1, "fn.brightness", [
            Var(0, "VMT_LIST", "var.brightness_mode", set=10, default=1, min=0x0F, max=0x0F,
                persistent=True, write=2),
            Var(1, "VMT_BYTE", "var.time_until_darkening", default=60, min=0, max=255,
                unit=" s", persistent=True, write=2),
            Var(2, "VMT_BYTE", "var.max_brightness", default=100, min=10, max=100, unit="%",
                persistent=True, write=2),
            Var(3, "VMT_BYTE", "var.min_brightness", default=10, min=0, max=100, unit="%",
                persistent=True, write=2),
            Var(4, "VMT_BYTE", "var.low_power_brightness", default=30, min=0, max=100,
                unit="%", persistent=True, write=2),
            Var(5, "VMT_LIST", "var.it_is_day", set=25, default=1, min=0x03, max=0x03, write=7),
            Var(6, "VMT_BYTE", "var.display_switched_off", default=0, min=0, max=1, write=7),
        ]),
        Function(2, "fn.touchscreen", [
            Var(0, "VMT_WORD", "var.touch_x_upper_left", write=6),
            Var(1, "VMT_WORD", "var.touch_x_lower_right", write=6),
            Var(2, "VMT_WORD", "var.touch_y_upper_left", write=6),
            Var(3, "VMT_WORD", "var.touch_y_lower_right", write=6),
            Var(4, "VMT_BYTE", "var.touch_calibrated", min=0, max=1, write=6),
        ]),
        Function(5, "fn.sv", [
            Var(n, "VMT_INT", "var.screen_variable", default=0, min=-1, max=255,
                adjustable=0x01)
            for n in range(SCREEN_VARIABLES)
        ] + [
            Var(17, "VMT_DWORD", "var.screen_selection", default=NO_SELECTION),
            Var(18, "VMT_DWORD", "var.screen_selection", default=NO_SELECTION),
            # The function the browser lists select (unit, group, function)
            # and the display group (-1: all variables) the variable list shows.
            Var(20, "VMT_DWORD", "sv.selectedFunction", default=NO_SELECTION, added=True),
            Var(21, "VMT_INT", "sv.selectedDisplayGroup", default=-1, min=-1, max=255,
                adjustable=0x01, added=True),
            # The sensor the sensor screen shows.
            Var(22, "VMT_INT", "sv.selectedSensor", default=0, min=0, max=3, adjustable=0x01,
                added=True),
            # The page the plant screen shows.
            Var(23, "VMT_INT", "sv.plantPage", default=0, min=0, max=2, adjustable=0x01,
                added=True),
            # The alarm function the acknowledge screen selects.
            Var(27, "VMT_INT", "sv.selectedAlarmFunction", default=0, min=0, max=255,
                adjustable=0x01, added=True),
            # What the ribbons and the history's event display show: the
            # selected function (unit << 16 | group << 8 | function) and the
            # history entry.
            Var(24, "VMT_DWORD", "sv.ribbonFunction", default=0x00000100, added=True),
            Var(25, "VMT_INT", "sv.eventIndex", default=0, min=0, max=49, adjustable=0x01,
                added=True),
            Var(26, "VMT_DWORD", "sv.modbusFunction", default=0x0000FB00, added=True),
            # The day type and switching point the time-programme screens edit,
            # and the number of points of the edited day.
            Var(30, "VMT_INT", "var.day_type", default=0, min=0, max=3, adjustable=0x01,
                added=True),
            Var(31, "VMT_INT", "var.switching_point", default=0, min=0, max=15,
                adjustable=0x01, added=True),
            Var(32, "VMT_INT", "var.switching_points", default=0, min=0, max=16,
                adjustable=0x01, added=True),
            # The page of holiday periods shown, and the value Home shows
            # (added; the choice is stored).
            Var(33, "VMT_INT", "var.holiday_page", default=0, min=0, max=2, adjustable=0x01,
                added=True),
            Var(34, "VMT_INT", "var.home_value", default=0, min=0, max=3, adjustable=0x01,
                persistent=True, persist_added=True, added=True),
            # The fan stage that ran before a boost, which Stop returns to.
            Var(35, "VMT_INT", "sv.stageBeforeBoost", default=2, min=0, max=3, adjustable=0x01,
                added=True),
            # The highest alarm class among the active alarms (0 none), which
            # picks Home's alarm popup, and the alarm the alarm widgets show:
            # its slot and its unit.
            Var(65531, "VMT_INT", "var.alarm_class", default=0, min=0, max=127, added=True),
            Var(65532, "VMT_INT", "var.alarm_slot", default=0, min=0, max=4, added=True),
            Var(65533, "VMT_DWORD", "var.alarm_unit", default=NO_SELECTION, added=True),
        ]),
        Function(6, "fn.time", [
            Var(2, "VMT_LIST", "var.weekday", set=24, default=1, min=0xFE, max=0xFE, write=2,
                fixed=True),
            Var(5, "VMT_BYTE", "var.minute", min=0, max=59, write=2),
            Var(6, "VMT_BYTE", "var.hour", min=0, max=23, write=2),
            Var(7, "VMT_BYTE", "var.day", default=1, min=1, max=31, write=2),
            Var(8, "VMT_BYTE", "var.month", default=1, min=1, max=12, write=2),
            Var(9, "VMT_BYTE", "var.year", default=26, min=0, max=99, write=2),
            Var(10, "VMT_DWORD", "var.time", write=2),
            # In hundredths of an hour, as the location dialog edits it.
            Var(12, "VMT_INT", "var.time_zone", default=100, min=-1200, max=1400, decimals=2,
                step=25, unit=" h", persistent=True, write=2,
                changed="minutes (-720..840, unit \" min\") become hundredths of an hour"
                        " (-12.00..14.00 h, step 0.25); type, row and default (+1 h) kept"),
        ]),
        Function(7, "fn.piezo", [
            # The operator's sound settings are stored, in slots appended to
            # the layout; frequency and on-time within what the piezo plays.
            Var(0, "VMT_BYTE", "var.piezo_mode", min=0, max=1, write=7, persistent=True,
                persist_added=True),
            Var(1, "VMT_BYTE", "var.piezo_trigger", write=7),
            Var(2, "VMT_WORD", "var.piezo_frequency", default=5000, min=500, max=8000, step=100,
                unit=" Hz", write=7, persistent=True, persist_added=True),
            Var(3, "VMT_WORD", "var.piezo_on_time", default=5, min=1, max=100, unit=" ms",
                write=7, persistent=True, persist_added=True),
            Var(4, "VMT_LIST", "var.click_sound", set=3, default=1, min=0x03, max=0x03,
                persistent=True, write=1),
            Var(5, "VMT_LIST", "var.alarm_sound", set=3, default=1, min=0x03, max=0x03,
                persistent=True, write=1),
        ]),
        # The panel's location (added): hundredths of a degree.
        Function(9, "geo.location", [
            Var(0, "VMT_INT", "geo.latitude", default=0, min=-9000, max=9000, decimals=2,
                step=25, unit="\u00b0", write=2, persistent=True, persist_added=True, added=True),
            Var(1, "VMT_INT", "geo.longitude", default=0, min=-18000, max=18000, decimals=2,
                step=25, unit="\u00b0", write=2, persistent=True, persist_added=True, added=True),
        ], added=True),
        Function(8, "fn.leds", [
            Var(0, "VMT_BYTE", "var.led_green", default=0, min=0, max=1, write=7),
            Var(1, "VMT_BYTE", "var.led_red", default=0, min=0, max=1, write=7),
        ]),
    ]),
]

