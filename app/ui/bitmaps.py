"""The bitmap catalogue: ids 1-83 (65 empty), icons rendered at build time from
the icon font of Debian's fonts-materialdesignicons-webfont in the accent
colour, and two images of ui/images/ (ids 35 and 43). Entries: id, name (the
skins' BM_<name>), code point, size in pixels, purpose.

Roles in the system dialogs (ui/dialogs.py): keypad background 35 (KEYPAD),
entry frame 43 (ENTRY_FRAME), OK key 74 (OK), close key 9 (CLOSE), backspace
2 (BACK); the key faces, the wide keys and the sign key have no bitmap (the
skin's button type paints them)."""

from uisource import Icon, Image

# The colours of the event levels' icons, one per alarm class on every screen
# (the alarms screen, the alarm popups, the history and Home): information
# blue, warning orange, alarm red and fault a deeper red (the light skin's
# accent, highlight and alarm colours).
INFO_COLOR = 0x00CF8C63
WARNING_COLOR = 0x006AB2E9
ALARM_COLOR = 0x007272D9
FAULT_COLOR = 0x002020E0

BITMAPS = [
    # Navigation-bar icons, 32 x 32.
    Icon(1, "HOME", 0xF2DC, 32, "home screen"),
    Icon(2, "BACK", 0xF04D, 32, "previous screen"),
    Icon(3, "NEXT", 0xF054, 32, "next screen"),
    Icon(4, "PAGE_LEFT", 0xF141, 32, "page left"),
    Icon(5, "PAGE_RIGHT", 0xF142, 32, "page right"),
    Icon(6, "PAGE_UP", 0xF143, 32, "page up"),
    Icon(7, "PAGE_DOWN", 0xF140, 32, "page down"),
    Icon(8, "HELP", 0xF625, 32, "help"),
    Icon(9, "CLOSE", 0xF156, 32, "close a popup"),
    Icon(10, "MENU", 0xF35C, 32, "menu"),
    Icon(11, "SETTINGS", 0xF493, 32, "settings"),
    Icon(12, "ACCOUNT", 0xF004, 32, "account"),
    Icon(13, "ACK_LIST", 0xF5C7, 32, "acknowledge by function"),
    Icon(14, "SETPOINTS", 0xF62E, 32, "setpoints and control"),
    Icon(15, "USERS", 0xF00E, 32, "users"),
    Icon(16, "KEY", 0xF306, 32, "password"),
    Icon(17, "LANGUAGE", 0xF5CA, 32, "language"),
    Icon(18, "CALIBRATION", 0xF1A4, 32, "touch calibration"),
    Icon(19, "CLOCK", 0xF150, 32, "clock"),
    Icon(20, "HISTORY", 0xF2DA, 32, "event history"),
    Icon(21, "TIME_PROGRAM", 0xF0F0, 32, "time programmes"),
    Icon(22, "DISPLAY", 0xF379, 32, "display"),
    Icon(23, "HOME_PAGES", 0xF56E, 32, "home value and status"),
    Icon(24, "SOUND", 0xF57E, 32, "sound"),
    Icon(25, "FAN_KEY", 0xF210, 32, "fan"),
    Icon(26, "BUS", 0xF317, 32, "Modbus"),
    Icon(27, "SERVICE", 0xF5B7, 32, "service"),
    Icon(28, "ALARMS", 0xF09A, 32, "alarms"),
    Icon(29, "ACKNOWLEDGE", 0xF12C, 32, "acknowledge"),
    Icon(30, "PLUS", 0xF415, 32, "increase"),
    Icon(31, "MINUS", 0xF374, 32, "decrease"),
    Icon(32, "EDIT", 0xF3EB, 32, "numeric entry"),
    Icon(33, "DEFAULT", 0xF06F, 32, "default value"),
    Icon(34, "COPY", 0xF18F, 32, "copy"),
    Image(35, "KEYPAD", "keypad.png", "numeric keypad: background"),
    Icon(36, "TREND", 0xF12A, 32, "trend graph"),
    Icon(37, "LIST", 0xF279, 32, "list"),
    Icon(38, "TABLE", 0xF4EB, 32, "switching table"),
    Icon(39, "SENSORS", 0xF50F, 32, "sensors"),
    Icon(40, "FUNCTIONS", 0xF328, 32, "functions"),
    Icon(41, "LIVE_VALUES", 0xF208, 32, "live values"),
    Icon(42, "CALCULATOR", 0xF0EC, 32, "calculation"),
    Image(43, "ENTRY_FRAME", "entry_frame.png", "numeric keypad: frame of the entry"),
    Icon(44, "START", 0xF40A, 32, "start"),
    # Plant symbols, 48 x 48, and the welcome screen's fan, 96 x 96.
    Icon(45, "FAN_LOGO", 0xF210, 96, "welcome screen fan"),
    Icon(46, "FAN", 0xF210, 48, "fan"),
    Icon(47, "FAN_STAGE_0", 0xF3A1, 48, "fan stage 0"),
    Icon(48, "FAN_STAGE_1", 0xF3A4, 48, "fan stage 1"),
    Icon(49, "FAN_STAGE_2", 0xF3A7, 48, "fan stage 2"),
    Icon(50, "FAN_STAGE_3", 0xF3AA, 48, "fan stage 3"),
    Icon(51, "HEATING", 0xF238, 48, "heating"),
    Icon(52, "COOLING", 0xF01B, 48, "cooling"),
    Icon(53, "RADIATOR", 0xF438, 48, "heater battery"),
    Icon(54, "HEAT_RECOVERY", 0xF4E6, 48, "heat recovery"),
    Icon(55, "FILTER", 0xF232, 48, "filter"),
    Icon(56, "DAMPER_OPEN", 0xF5B1, 48, "damper open"),
    Icon(57, "DAMPER_CLOSED", 0xF5AE, 48, "damper closed"),
    Icon(58, "OUTDOOR", 0xF595, 48, "outdoor air"),
    Icon(59, "SUPPLY_AIR", 0xF59D, 48, "supply air"),
    Icon(60, "EXTRACT_AIR", 0xF206, 48, "extract air"),
    Icon(61, "HUMIDITY", 0xF58E, 48, "humidity"),
    Icon(62, "PUMP", 0xF58F, 48, "pump"),
    Icon(63, "GAUGE", 0xF29A, 48, "pressure"),
    # Status symbols, 24 x 24.
    # Ids 64, 66, 67 and 80: the icon classes of the ribbons' tiles.
    Icon(64, "TILE_TEMPERATURE", 0xF50F, 24, "temperature tile"),
    # Id 65 stays empty.
    Icon(66, "TILE_FAN", 0xF210, 24, "fan speed tile"),
    Icon(67, "TILE_PERCENT", 0xF3F0, 24, "percentage tile"),
    Icon(68, "ALARM", 0xF026, 24, "alarm"),
    Icon(69, "ALARM_ACTIVE", 0xF09E, 24, "alarm active", color=ALARM_COLOR),
    Icon(70, "ALARM_OFF", 0xF09B, 24, "alarms silenced"),
    Icon(71, "FAULT", 0xF029, 24, "fault", color=FAULT_COLOR),
    Icon(72, "WARNING", 0xF02A, 24, "warning", color=WARNING_COLOR),
    Icon(73, "INFO", 0xF2FD, 24, "information", color=INFO_COLOR),
    Icon(74, "OK", 0xF5E0, 24, "no fault"),
    Icon(75, "ERROR", 0xF159, 24, "error"),
    Icon(76, "LOCKED", 0xF33E, 24, "locked"),
    Icon(77, "UNLOCKED", 0xF33F, 24, "unlocked"),
    Icon(78, "TIMER", 0xF51B, 24, "timer running"),
    Icon(79, "STANDBY", 0xF4B2, 24, "standby"),
    Icon(80, "TILE_CLOCK", 0xF150, 24, "runtime tile"),
    Icon(81, "FROST", 0xF510, 24, "frost protection"),
    Icon(82, "BUS_ACTIVE", 0xF002, 24, "bus running"),
    Icon(83, "HOLIDAY", 0xF4E0, 24, "holiday"),
]

