# Bus, users, service and the panel's sensors (added).
from controller import PANEL, ROOM_AIR
from displays import LEFT_MIDDLE, SHOWN, value_display
from listrows import SENSOR_SV, browser_list, step_button, var_list
from parts import (BAR_HEIGHT, BAR_Y, CENTRED, DISPLAY_WIDTH, NAV_WIDTH, SCREEN_CONTROL_BASE,
                   nav_button, screen, switch_events)
from ribbons import ribbon
from uisource import (Action, ButtonInfo, Cmp, DapArray, DayCell, Drawing, DsList, InputScreenVar,
                      Screen, StaticText, UserLevelPw, VmProp, VmVal, Widget)
from value_rows import ROW_HEIGHT, entry, icon_button, shown_value, source, stepper, text_button
from titles import named

# The Modbus screen lists the bus task's settings under their internal names
# and variable ids: it is the service level's.
BUS_LEVEL = 3
SERVICE_LEVEL = 3
CONTENT = SCREEN_CONTROL_BASE + 32
HEADER_HEIGHT = 28
RULE_HEIGHT = 3  # the accent strip under the sensors screen's name
# The panel's sensors: temperature, humidity and two further temperatures,
# each named in the strip under the list.
SENSORS = [ROOM_AIR, (PANEL, 201, 1, 35605), (PANEL, 201, 8, 35601), (PANEL, 201, 9, 35601)]
SENSOR_TEMPLATES = ["tpl.sensor_room", "tpl.sensor_humidity", "tpl.sensor_8", "tpl.sensor_9"]
STRIP_Y = 196  # above the navigation bar
STRIP_HEIGHT = 36
LISTS = SCREEN_CONTROL_BASE + 40  # list rows: 8232...
ROWS = SCREEN_CONTROL_BASE + 80  # the paged list's row controls: 8272...
# The Modbus settings of interface 0.
MODBUS_SETTINGS = DapArray([(PANEL, 251, 0, 65535)])


def sensors_content():
    """The screen's name over an accent strip, the sensors' list and the
    chosen sensor, and the strip of all four values above the navigation bar."""
    title = Widget("OBJ_TEXT", 8, 0, DISPLAY_WIDTH - 16, HEADER_HEIGHT - RULE_HEIGHT, CONTENT + 5,
                   font="LATO_18", color="TEXT", wflags=SHOWN, cflags=LEFT_MIDDLE,
                   options=StaticText("ui.title.sensors"))
    rule = Widget("OBJ_DRAWING", 0, HEADER_HEIGHT - RULE_HEIGHT, DISPLAY_WIDTH, RULE_HEIGHT,
                  CONTENT, wflags=SHOWN, options=Drawing(3, "ACCENT", "BACKGROUND"))
    width = DISPLAY_WIDTH // len(SENSORS)
    strip = [value_display(width * n + 2, STRIP_Y, width - 4, STRIP_HEIGHT, CONTENT + 1 + n, dap,
                           SENSOR_TEMPLATES[n], font="LATO_14")
             for n, dap in enumerate(SENSORS)]
    return [title, rule] + strip + sensor_choice() + sensor_steps()


def sensor_choice():
    """The sensors' live values as a list; the chosen one (screen variable
    22) is shown beside it under its name."""
    sensors = DapArray(SENSORS, sv=SENSOR_SV)
    title = LISTS + 2
    return [
        browser_list(5, 30, 230, 160, LISTS, "LIST_DS", DsList(sensors)),
        Widget("OBJ_TEXT", 245, 30, 230, 30, title, font="LATO_14", color="TEXT", wflags=SHOWN,
               cflags=LEFT_MIDDLE),
        value_display(245, 64, 230, 60, LISTS + 1, None, source=sensors, title=title),
    ]


# Modbus: the settings (a paged list in a sub-window, its page buttons right
# of it) are locked while the bus task runs, so they change only with the bus
# off. Saving the bus configuration needs the level of its variable. The
# list's width leaves room for the settings' names on one line.
SETTING_NAME_WIDTH = 212
BUS_TASK = (PANEL, 251, 0, 0)
BUS_RUNS = 1
BUS_SETTINGS = CONTENT
SAVE_BUS = SCREEN_CONTROL_BASE + 16
SAVE_WIDTH = 264  # the key between back and the screen's name
BUS_CONFIGURATION = DapArray([(PANEL, 0, 0, 4126)])


def modbus_content():
    paged = LISTS
    window = Widget("OBJ_SUBWINDOW", 0, 58, 432, 174, BUS_SETTINGS, wflags=SHOWN)
    save = Widget("OBJ_BUTTON", NAV_WIDTH + 4, BAR_Y, SAVE_WIDTH, BAR_HEIGHT, SAVE_BUS, font="LATO_18", color="TEXT", wflags=SHOWN,
                  cflags=CENTRED, actions=[Action("CA_SAVEBUSCONFIG", BUS_CONFIGURATION)],
                  options=ButtonInfo(text="bus.save_configuration", button_type="ACTION"))
    return [
        window,
        var_list(0, 2, 432, 160, paged, 5, ROWS, next=paged + 2, previous=paged + 1,
                 function=MODBUS_SETTINGS, sv=None, group_sv=None, name_width=SETTING_NAME_WIDTH),
        window,
        step_button(436, 60, 44, 40, paged + 1, "CA_DECPOS", paged, "PAGE_UP"),
        step_button(436, 180, 44, 40, paged + 2, "CA_INCPOS", paged, "PAGE_DOWN"),
        save,
    ]


# The strip above the settings: the values of the function that screen
# variable 26 selects (251/0, the bus settings).
MODBUS_FUNCTION_SV = 26
MODBUS_RIBBON = SCREEN_CONTROL_BASE + 33


def modbus_ribbon():
    return [ribbon(0, 0, 480, 56, MODBUS_RIBBON, MODBUS_FUNCTION_SV, shown=4)]


def bus_lock_events():
    return switch_events(BUS_TASK, Cmp("VMCMP_EQ", BUS_RUNS), Cmp("VMCMP_NE", BUS_RUNS),
                         Action("CA_DISABLECONTROL", BUS_SETTINGS),
                         Action("CA_ENABLECONTROL", BUS_SETTINGS))


# The sensor the screen shows: previous and next step it in the free middle
# of the navigation bar; the sensor list shows the same selection.
SENSOR_STEPS = SCREEN_CONTROL_BASE + 16  # previous, next
SENSOR_STEP_X = [168, 264]


def sensor_steps():
    return [nav_button(SENSOR_STEP_X[n], BAR_Y, NAV_WIDTH, BAR_HEIGHT, SENSOR_STEPS + n, icon,
                       Action(code, InputScreenVar(SENSOR_SV)))
            for n, (icon, code) in enumerate([("PAGE_LEFT", "CA_DECSCREENVAR"),
                                              ("PAGE_RIGHT", "CA_INCSCREENVAR")])]


def _with(screen_row, widgets):
    screen_row.widgets += widgets
    return screen_row


def _sensors():
    return _with(screen(Screen, 43, "ui.title.sensors", "ui.desc.sensors", added=True),
                 sensors_content())


# Users (41): log in by password, log out, the automatic logout time.
USER_LEVEL = (0, 89, 0, 0)
LOGOUT_TIME = (0, 89, 0, 2)
LOG_OUT = 0x01  # keep "Log out" enabled: the level variable's write level is 7


def users_rows():
    return [
        shown_value(8, 8, 464, CONTENT, USER_LEVEL, "tpl.user_level"),
        text_button(8, 60, 228, ROW_HEIGHT, CONTENT + 1, "edit.log_in",
                    [Action("CA_INPUTUSERLEVELPW", UserLevelPw("edit.password", USER_LEVEL))]),
        text_button(244, 60, 228, ROW_HEIGHT, CONTENT + 2, "edit.log_out",
                    [Action("CA_SETVMVAL", VmVal(source(USER_LEVEL), 0, flags=LOG_OUT))]),
    ] + stepper(8, 112, 464, CONTENT + 3, LOGOUT_TIME, "tpl.logout_time", input=False)


# Service (42, level 3): the contact text, the filter change, the pages of
# the index screen variable, the offered languages and the factory reset.
CONTACT = (0, 2, 0, 32)
FILTER_CHANGED = (0, 2, 0, 121)
INDEX_SV = (0, 80, 5, 3)
LIST_LENGTH = (0, 89, 2, 1)
LANGUAGE = (0, 80, 0, 0)
PROP_MIN, PROP_MAX = 8, 9
GERMAN_ENGLISH, ALL_LANGUAGES = 0x03, 0x3F
CONFIRM_POPUP = 9
TODAY = DayCell()
HALF = 228
SMALL = "LATO_14"


def service_rows():
    index = source(INDEX_SV)
    language = source(LANGUAGE)
    return [
        entry(8, 4, 464, CONTENT, CONTACT, "tpl.contact", font=SMALL),
        text_button(8, 52, HALF, ROW_HEIGHT, CONTENT + 1, "edit.filter_changed",
                    [Action("CA_GETACTDATE", TODAY),
                     Action("CA_SETVMVAL", VmVal(source(FILTER_CHANGED), TODAY))], font=SMALL),
        text_button(244, 52, HALF, ROW_HEIGHT, CONTENT + 2, "edit.factory_reset",
                    [Action("CA_SHOWPOPUP", CONFIRM_POPUP)], font=SMALL),
        icon_button(8, 100, 44, ROW_HEIGHT, CONTENT + 3, "MINUS",
                    [Action("CA_DECVMINFO", VmProp(index, PROP_MAX))]),
        text_button(60, 100, 120, ROW_HEIGHT, CONTENT + 4, "edit.pages_list",
                    [Action("CA_COPYVMINFO", VmProp(index, PROP_MAX, value=source(LIST_LENGTH)))],
                    font=SMALL),
        icon_button(188, 100, 44, ROW_HEIGHT, CONTENT + 5, "PLUS",
                    [Action("CA_INCVMINFO", VmProp(index, PROP_MAX))]),
        text_button(8, 148, HALF, ROW_HEIGHT, CONTENT + 6, "edit.lang_de_en",
                    [Action("CA_SETVMINFO", VmProp(language, PROP_MIN, value=GERMAN_ENGLISH))],
                    font=SMALL),
        text_button(244, 148, HALF, ROW_HEIGHT, CONTENT + 7, "edit.lang_all",
                    [Action("CA_SETVMINFO", VmProp(language, PROP_MIN, value=ALL_LANGUAGES))],
                    font=SMALL),
    ]


# The developer screens: command 10 of the command variable opens the Debug
# window. Writing 0 first makes the 10 a change even when it is the value
# already stored.
COMMAND = DapArray([(0, 0, 0, 4045)])
DEBUG_WINDOW = 10
DEVELOPER = SCREEN_CONTROL_BASE + 32 + 8  # after the service rows
DEVELOPER_RECT = (244, 196, 228, 32)  # bottom right, above the navigation bar


def developer_button():
    x, y, w, h = DEVELOPER_RECT
    return Widget("OBJ_BUTTON", x, y, w, h, DEVELOPER, font="LATO_14", color="TEXT",
                  wflags=SHOWN, cflags=CENTRED, added=True,
                  actions=[Action("CA_SETVMVAL", VmVal(COMMAND, 0)),
                           Action("CA_SETVMVAL", VmVal(COMMAND, DEBUG_WINDOW))],
                  options=ButtonInfo(text="service.developer", button_type="ACTION"))


def _service():
    service = screen(Screen, 42, "ui.title.service", "ui.desc.service", access=SERVICE_LEVEL,
                     added=True)
    service.widgets += service_rows() + [developer_button()]
    return service


SCREENS = [
    _with(screen(Screen, 39, "ui.title.modbus", "ui.desc.modbus", access=BUS_LEVEL, added=True,
                 events=bus_lock_events()), modbus_ribbon() + modbus_content()),
    _with(screen(Screen, 41, "ui.title.users", "ui.desc.users", added=True), users_rows()),
    _service(),
    _sensors(),
]

# Each screen with its name in its bar.
SCREENS = named(SCREENS)
