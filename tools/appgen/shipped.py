"""Checks that only the shipped application must pass: the data-access points
that other modules of the panel rely on, the persistence rows of stored
images, and the shape of the controller's base definition."""

import collections

import registernames
import validate

FIXED_DAPS = "fixed-daps"
BUILD_SHAPE = "build-shape"
REGISTER_NAMES = "register-names"

# (group, function, variable, type, (read, write) or None, English name or None)
_SYSTEM = [
    (2067, "VMT_BYTE", (4, 7), "SO/WI display"),
    (4005, "VMT_STRING", (0, 0), "Function name"),
    (4045, "VMT_LIST", (3, 3), "Command"),
    (4090, "VMT_STRING", (0, 7), "Unit identification"),
    (4093, "VMT_WORD", (0, 7), "Hardware version"),
    (4126, "VMT_ARRAY", None, None),
    (20000, "VMT_DWORD", (0, 6), "Production date"),
    (20001, "VMT_STRING", (0, 7), "Serial number"),
    (20002, "VMT_STRING", (0, 7), "Unit type"),
    (20003, "VMT_VERSION", (0, 7), "Bootloader version"),
    (20004, "VMT_VERSION", (0, 7), "Software version"),
    (20005, "VMT_STRING", (0, 7), "CPU ID"),
    (20006, "VMT_WORD", (0, 7), "CPU type"),
    (20020, "VMT_BYTE", (7, 7), "Bootloader status"),
    (20021, "VMT_BYTE", (7, 7), "Bootloader progress"),
    (20200, "VMT_STRING", (0, 7), "Build Date"),
    (20201, "VMT_STRING", (0, 7), None),
    (20202, "VMT_VERSION", (0, 7), "Version_BSPLib"),
    (20203, "VMT_VERSION", (0, 7), "Version_CommonLib"),
    (29040, "VMT_REPORT", (0, 7), "Fault memory"),
] + [(29042 + n, "VMT_REPORT_ENTRY", (0, 7), "Active error %d" % (n + 1)) for n in range(5)]

_MODBUS = [
    (0, "VMT_LIST", None, "Task Enable"), (1, "VMT_LIST", (0, 7), "Task State"),
    (2, "VMT_LIST", None, "Master/Slave"), (3, "VMT_LIST", None, "Protocol"),
    (4, "VMT_LIST", None, "Error Recovery"), (5, "VMT_DWORD", None, "Response Timeout"),
    (6, "VMT_DWORD", None, "Byte Timeout"), (7, "VMT_DWORD", None, "Indication Timeout"),
    (10, "VMT_BYTE", None, "Id"), (11, "VMT_DWORD", (0, 7), "Slave Msg Received Counter"),
    (100, "VMT_DWORD", None, "Serial - Baud"), (101, "VMT_LIST", None, "Serial - Parity"),
    (102, "VMT_BYTE", None, "Serial - Data bits"), (103, "VMT_BYTE", None, "Serial - Stop bits"),
    (104, "VMT_STRING", None, "Serial - Port"), (105, "VMT_LIST", None, "Serial - Mode"),
    (106, "VMT_DWORD", None, "Serial - RTS Delay?"),
    (107, "VMT_LIST", None, "Serial - RTS Inverted ?"), (200, "VMT_IPV4", None, "TCP - "),
    (201, "VMT_WORD", None, "TCP - Port"), (202, "VMT_BYTE", None, "TCP - Number of connections"),
]

# The board sensors' variables that the hardware synchronisation reads and
# writes: (variable, type, (read, write)), in every sensor function ...
_SENSOR = [
    (101, "VMT_INT", (4, 7)), (102, "VMT_INT", (3, 3)), (111, "VMT_INT", (4, 7)),
    (112, "VMT_INT", (4, 7)), (120, "VMT_BYTE", (3, 3)), (35601, "VMT_INT", (0, 7)),
    (65008, "VMT_STRING", (4, 7)), (65009, "VMT_BYTE", (4, 7)),
]
# ... and in the room climate function only.
_ROOM_CLIMATE = [
    (501, "VMT_INT", (4, 7)), (502, "VMT_SINT", (3, 3)), (520, "VMT_BYTE", (3, 3)),
    (35605, "VMT_BYTE", (0, 7)),
]


def _typed(group, function, ids, vtype):
    return [(group, function, v, vtype, None, None) for v in ids]


FIXED = (
    [(0, 0, v, t, levels, name) for v, t, levels, name in _SYSTEM]
    + [(251, 0, v, t, levels, name) for v, t, levels, name in _MODBUS]
    + [(1, 0, 0, "VMT_BYTE", None, "Slave Address"), (1, 0, 1, "VMT_BYTE", None, "State"),
       (1, 0, 2, "VMT_DWORD", None, "NumberOfMsgSent"),
       (1, 0, 3, "VMT_DWORD", None, "NumberOfMsgFailed")]
    + _typed(1, 1, [20, 22, 23], "VMT_INT") + _typed(1, 1, [21], "VMT_WORD")
    + _typed(2, 0, [32], "VMT_STRING")
    + _typed(80, 0, [0, 1, 51, 52], "VMT_LIST") + _typed(80, 0, [50], "VMT_BYTE")
    + _typed(80, 0, [130], "VMT_DWORD")
    + _typed(80, 1, [0, 5], "VMT_LIST") + _typed(80, 1, [1, 2, 3, 4, 6], "VMT_BYTE")
    + _typed(80, 2, [0, 1, 2, 3], "VMT_WORD") + _typed(80, 2, [4], "VMT_BYTE")
    + _typed(80, 5, range(17), "VMT_INT") + _typed(80, 5, [17, 18], "VMT_DWORD")
    + _typed(80, 6, [10], "VMT_DWORD") + _typed(80, 6, [5, 6, 7, 8, 9], "VMT_BYTE")
    + _typed(80, 6, [2], "VMT_LIST") + _typed(80, 6, [12], "VMT_INT")
    + _typed(80, 7, [0, 1], "VMT_BYTE") + _typed(80, 7, [2, 3], "VMT_WORD")
    + _typed(80, 7, [4, 5], "VMT_LIST") + _typed(80, 8, [0, 1], "VMT_BYTE")
    + _typed(83, 0, [1, 3], "VMT_INT") + _typed(83, 0, [4, 11], "VMT_BYTE")
    + _typed(83, 1, [1, 2], "VMT_WORD") + _typed(83, 2, [2], "VMT_WORD")
    + _typed(85, 3, [1], "VMT_LIST")
    + _typed(89, 0, [0, 1, 2], "VMT_BYTE")
    + [(89, 1, v, "VMT_DWORD", (7, 7), None) for v in range(1, 8)]
    + _typed(89, 2, [0, 1, 2, 252, 254], "VMT_BYTE")
    + _typed(89, 2, [500, 501, 502, 752, 754], "VMT_LIST")
    + _typed(89, 2, [1000, 1001, 1002, 1252, 1254], "VMT_DWORD")
    + _typed(90, 0, [0, 1, 2, 3], "VMT_ALARM")
    + [(201, fn, v, t, levels, None) for fn in (1, 8, 9) for v, t, levels in _SENSOR]
    + [(201, 1, v, t, levels, None) for v, t, levels in _ROOM_CLIMATE]
)

# Variables that must stay undefined (the clock logic tests for them).
ABSENT = [(80, 6, 1), (80, 6, 4)]

# The panel's settings in stored images: (group, function, variable, Addr).
PERSISTENCE_ROWS = [
    (0, 0, 4005, 8), (2, 0, 32, 1042), (80, 0, 0, 1142), (80, 0, 50, 1146),
    (80, 0, 51, 1143), (80, 0, 52, 1144), (80, 1, 0, 292), (80, 1, 1, 293), (80, 1, 2, 294),
    (80, 1, 3, 295), (80, 1, 4, 296), (80, 6, 12, 306), (80, 7, 4, 308), (80, 7, 5, 309),
    (83, 0, 1, 310), (83, 0, 4, 312), (83, 0, 11, 317), (83, 1, 1, 318), (83, 1, 2, 320),
    (83, 2, 2, 322), (89, 0, 1, 1145), (89, 0, 2, 1147), (251, 0, 2, 675), (251, 0, 3, 676),
    (251, 0, 4, 677), (251, 0, 5, 678), (251, 0, 6, 682), (251, 0, 7, 686), (251, 0, 10, 690),
    (251, 0, 100, 692), (251, 0, 101, 696), (251, 0, 102, 697), (251, 0, 103, 698),
    (251, 0, 104, 699), (251, 0, 105, 749), (251, 0, 106, 750), (251, 0, 107, 754),
    (251, 0, 200, 755), (251, 0, 201, 759), (251, 0, 202, 761),
]

# Text ids that other tables quote: the language names in their own
# language (in every column), the event texts (English) and the weekday set.
LANGUAGES = ["de", "en", "sv", "fr", "it", "nl"]
LANGUAGE_NAMES = {136: "Deutsch", 137: "English", 138: "Svenska", 139: "Fran\xe7ais",
                  140: "Italiano", 141: "Nederlands"}
EVENT_TEXTS = {238: "Information", 239: "Sensor fault temperature",
               240: "Supply voltage under limit value", 241: "Hardware fault temperature remote",
               242: "Hardware fault temperature internal"}
WEEKDAY_SET = 24
WEEKDAYS = {"en": ["", "Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"],
            "de": ["", "Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"]}

# Group and function names (English) and variables per function, without additions.
SHAPE = {
    0: ("System", {0: ("General", 24)}),
    1: (None, {0: ("Variables", 959)}),
    2: (None, {0: ("Auxiliar", 51)}),
    80: ("Preferences", {0: ("Presentation", 7), 1: ("Brightness", 7), 2: ("Touchscreen", 5),
                         5: ("SV", 19), 6: ("Time", 8), 7: ("Piezo", 6), 8: ("LEDs", 2)}),
    83: ("Sensor", {0: ("Temperature", 13), 1: ("Photosensor", 3), 2: ("Supply volt.", 3)}),
    89: ("User", {0: ("User level", 3), 1: ("Passwords", 7)}),
    251: (None, {0: ("Interface 0", 21)}),
}
TYPE_HISTOGRAM = {
    "VMT_TEMTIME": 454, "VMT_WORD": 165, "VMT_INT": 110, "VMT_BOOL": 107, "VMT_LIST255": 81,
    "VMT_BYTE": 75, "VMT_DATE": 49, "VMT_DWORD": 37, "VMT_STRING": 28, "VMT_LIST": 20,
    "VMT_REPORT_ENTRY": 5, "VMT_VERSION": 4, "VMT_SINT": 1, "VMT_REPORT": 1, "VMT_IPV4": 1,
}
PERSISTENT = 40
LIMITS_ADJUSTABLE = 21
ACTIVE_ADJUSTABLE = 13


class ShippedChecker:
    def __init__(self, app):
        self.app = app
        self.errors = []
        self.texts = {text.key: text for text in app.texts}
        unit0 = [u for u in app.units if u.id == 0]
        self.groups = {g.id: g for g in app.groups.get(unit0[0].device, [])} if unit0 else {}

    def fail(self, file, where, rule, detail):
        self.errors.append(validate.Error(file, where, rule, detail))

    def english(self, key):
        text = self.texts.get(key)
        return None if key is None or text is None else text.texts.get("en")

    def lookup(self, group_id, function_id, var_id=None):
        group = self.groups.get(group_id)
        function = None
        if group is not None:
            function = next((f for f in group.functions if f.id == function_id), None)
        if var_id is None or function is None:
            return group, function, None
        return group, function, next((v for v in function.variables if v.id == var_id), None)

    def check_fixed(self):
        for group_id, function_id, var_id, vtype, levels, name in FIXED:
            where = (0, group_id, function_id, var_id)
            group, function, var = self.lookup(group_id, function_id, var_id)
            owner = var or function or group
            file = owner.file if owner else self.app.app_file
            if var is None:
                self.fail(file, where, FIXED_DAPS, "missing")
                continue
            if var.type != vtype:
                self.fail(file, where, FIXED_DAPS, "%s expected, not %s" % (vtype, var.type))
            if levels is not None and (var.read, var.write) != levels:
                self.fail(file, where, FIXED_DAPS, "levels %d/%d expected" % levels)
            if name is not None and self.english(var.name) != name:
                self.fail(file, where, FIXED_DAPS, "English name %r expected" % name)
        for group_id, function_id, var_id in ABSENT:
            _, _, var = self.lookup(group_id, function_id, var_id)
            if var is not None:
                self.fail(var.file, (0, group_id, function_id, var_id), FIXED_DAPS,
                          "must not be defined")
        rows = [(r.group, r.function, r.variable, r.addr) for r in self.app.persistence]
        for index, expected in enumerate(PERSISTENCE_ROWS):
            if index >= len(rows) or rows[index] != expected:
                self.fail(self.app.persistence_file, (0,) + expected[:3], FIXED_DAPS,
                          "persistence row %d must be %s" % (index, expected))

    def check_texts(self):
        where = (None, None, None, None)
        file = self.app.texts_file
        if self.app.languages != LANGUAGES:
            self.fail(file, where, validate.TEXTS, "languages %s expected" % LANGUAGES)
        by_id = {text.id: text for text in self.app.texts}
        for text_id, name in LANGUAGE_NAMES.items():
            text = by_id.get(text_id)
            if text is None or any(text.texts.get(lang) != name for lang in LANGUAGES):
                self.fail(file, where, validate.TEXTS, "text %d must be %r" % (text_id, name))
        for text_id, english in EVENT_TEXTS.items():
            text = by_id.get(text_id)
            if text is None or text.texts.get("en") != english:
                self.fail(file, where, validate.TEXTS, "text %d must be %r" % (text_id, english))
        keys = self.app.sets.get(WEEKDAY_SET, [])
        for lang, names in WEEKDAYS.items():
            got = [self.texts[key].texts.get(lang) if key in self.texts else None for key in keys]
            if got != names:
                self.fail(self.app.sets_file, where, validate.TEXTS,
                          "set %d must be %s in %s" % (WEEKDAY_SET, names, lang))

    def check_register_names(self):
        """No text the panel can draw names a value by its register or as a
        numbered generic sensor, in any language."""
        for text in self.app.texts:
            for lang, value in sorted(text.texts.items()):
                found = registernames.register_name_in(value or "")
                if found:
                    self.fail(text.file or self.app.texts_file, (None, None, None, None),
                              REGISTER_NAMES, "text %d (%s) in %s reads %r" % (
                                  text.id, text.key, lang, found))

    def check_shape(self):
        histogram = collections.Counter()
        persistent = limits = active = 0
        base_groups = {g.id for g in self.groups.values() if not g.added}
        for group_id in sorted(base_groups | set(SHAPE)):
            group = self.groups.get(group_id)
            if group_id not in SHAPE or group is None:
                where = (0, group_id, None, None)
                self.fail(group.file if group else self.app.app_file, where, BUILD_SHAPE,
                          "group not in this build's shape")
                continue
            name, functions = SHAPE[group_id]
            if self.english(group.name) != name:
                self.fail(group.file, (0, group_id, None, None), BUILD_SHAPE,
                          "group name %r expected" % name)
            base = [f for f in group.functions if not f.added]
            if [f.id for f in base] != sorted(functions):
                self.fail(group.file, (0, group_id, None, None), BUILD_SHAPE,
                          "functions %s expected" % sorted(functions))
            for function in base:
                expected = functions.get(function.id)
                variables = [v for v in function.variables if not v.added]
                where = (0, group_id, function.id, None)
                if expected is None:
                    continue
                if self.english(function.name) != expected[0]:
                    self.fail(function.file, where, BUILD_SHAPE,
                              "function name %r expected" % expected[0])
                if len(variables) != expected[1]:
                    self.fail(function.file, where, BUILD_SHAPE, "%d variables expected, not %d"
                              % (expected[1], len(variables)))
                for var in variables:
                    histogram[var.type] += 1
                    persistent += bool(var.persistent and not var.persist_added)
                    limits += bool(var.adjustable & 0x01)
                    active += bool(var.adjustable & 0x02)
        if dict(histogram) != TYPE_HISTOGRAM:
            self.fail(self.app.app_file, (0, None, None, None), BUILD_SHAPE,
                      "type histogram %s" % dict(histogram))
        counts = (persistent, limits, active)
        if counts != (PERSISTENT, LIMITS_ADJUSTABLE, ACTIVE_ADJUSTABLE):
            self.fail(self.app.app_file, (0, None, None, None), BUILD_SHAPE,
                      "persistent/limits/active %s, expected %s" % (
                          counts, (PERSISTENT, LIMITS_ADJUSTABLE, ACTIVE_ADJUSTABLE)))


def check(app, layout):
    checker = ShippedChecker(app)
    checker.check_fixed()
    checker.check_texts()
    checker.check_register_names()
    checker.check_shape()
    return checker.errors
