import importlib.util
import os

from vmsource import DisplayGroup, Function, Group, Text, Var


def _sibling(name):
    """A module beside this one, loaded by its path: the UI sources and the
    simulated controller load this file by path, without app/vm on sys.path."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), name + ".py")
    spec = importlib.util.spec_from_file_location("controller_" + name, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


register_names = _sibling("register_names")

# Values of the air-handling-unit controller, polled over Modbus. Variable id
# = register address + the offset of its table; before the first answer
# every value holds its type's "no value yet" marker.
COIL_OFFSET = 10000
DISCRETE_OFFSET = 20000
HOLDING_OFFSET = 30000
INPUT_OFFSET = 40000


def spans(*parts):
    out = []
    for part in parts:
        if isinstance(part, tuple):
            out.extend(range(part[0], part[1] + 1))
        else:
            out.append(part)
    return out


COILS = spans((501, 507), (509, 512))
DISCRETE = spans((3, 6), (321, 330), (601, 722))
INPUTS = spans((290, 294), (311, 314), (317, 325), 358, (363, 376), (427, 428), (451, 458),
               (464, 466), (1001, 1028), (1040, 1050), (1090, 1092), 1112, 1132, 1152, 1172,
               1192, 1212, 1232, 1252, 1272, (1292, 1294))
HOLDING = spans((0, 495), (503, 509), (788, 789), (796, 797), 809, (811, 820), (825, 828),
                (835, 852), (890, 933), 967, (970, 973), 976, 980, (986, 988), (990, 991),
                (993, 994), 996, 1011, (1036, 1053), (1065, 1070), (1501, 1571))

INPUT_STRINGS = [1028, 1050, 1092, 1112, 1132, 1152, 1172, 1192, 1212, 1232]
INPUT_TIMES = [1046, 1090]
INPUT_DATES = [1047]
HOLDING_TIMES = range(0, 448)  # time programs: switching times
HOLDING_DATES = range(448, 496)  # holiday programs: dates

# Time programmes: channel c (0..6), day type t (0 Monday-Friday, 1 Saturday,
# 2 Sunday, 3 holiday) and point k (0..15) switch at holding register
# 64c + 16t + k. The controller marks an unused point with 2500 (1500
# minutes, beyond the day: the series of a day ends there).
CHANNELS = 7
DAY_TYPES = 4
POINTS = 16
UNUSED_POINT_HHMM = 2500


def switching_time(channel, day_type, point):
    return HOLDING_TIMES[0] + 64 * channel + POINTS * day_type + point


# Channel 0 ("Comfort setpoint"): the setpoint of (t, k) is holding register
# COMFORT_SETPOINTS[16t + k], all VMT_WORD; the shift applies to the running one.
COMFORT_SETPOINTS = spans((850, 852), (890, 933), 967, (970, 973), 976, 980, (986, 988),
                          (990, 991), (993, 994), 996, 1011, 1036)
SETPOINT_SHIFT = 1044


def comfort_setpoint(day_type, point):
    return COMFORT_SETPOINTS[POINTS * day_type + point]


# Properties of the time programmes' registers beyond their type's defaults.
REGISTER_PROPERTIES = dict.fromkeys(HOLDING_TIMES, dict(min=0, max=1440))
REGISTER_PROPERTIES.update(dict.fromkeys(COMFORT_SETPOINTS, dict(
    decimals=1, unit=" \xb0C", min=120, max=300, step=5)))
REGISTER_PROPERTIES[SETPOINT_SHIFT] = dict(min=-30, max=30, step=5)

BOOL_COUNT = 107  # the first bits are plain flags, the rest list values

# Number registers, in address order: measured values of the input registers
# and settings of the holding registers.
INPUT_NUMBER_TYPES = ["VMT_INT"] * 50 + ["VMT_WORD"] * 30 + ["VMT_DWORD"] * 7
HOLDING_NUMBER_TYPES = (["VMT_WORD"] * 105 + ["VMT_INT"] * 24 + ["VMT_LIST255"] * 41 +
                        ["VMT_BYTE"] * 28 + ["VMT_DWORD"])

TEXT_BASE = {"coil": 4000, "discrete": 4100, "input": 4300, "holding": 4500}

TEXTS = []


# The time programmes' registers are named for what the operator edits in
# them (the time dialog shows the name as its title): the switching point of
# its day type, the start or the end of a holiday period.
SWITCHING_TIME = dict(de="Schaltzeit %d", en="Switching time %d", sv="Kopplingstid %d",
                      fr="Heure de commutation %d", it="Orario di commutazione %d",
                      nl="Schakeltijd %d")
HOLIDAY_START = dict(de="Ferien %d Beginn", en="Holiday %d start", sv="Semester %d start",
                     fr="Vacances %d début", it="Ferie %d inizio", nl="Vakantie %d begin")
HOLIDAY_END = dict(de="Ferien %d Ende", en="Holiday %d end", sv="Semester %d slut",
                   fr="Vacances %d fin", it="Ferie %d fine", nl="Vakantie %d einde")


# Channel 0's comfort setpoints are named like the switching points they
# belong to.
COMFORT_SETPOINT = dict(de="Sollwert %d", en="Setpoint %d", sv="Börvärde %d",
                        fr="Consigne %d", it="Setpoint %d", nl="Setpoint %d")


def input_temperatures():
    """The input registers that hold temperatures (the first numbers) by address."""
    special = set(INPUT_STRINGS) | set(INPUT_TIMES) | set(INPUT_DATES)
    numbers = [a for a in INPUTS if a not in special]
    return dict(zip(numbers, register_names.temperature_names()))


TEMPERATURE_NAMES = input_temperatures()


def register_names_of(kind, address):
    """The register's name in each language."""
    if kind == "holding" and address in HOLDING_TIMES:
        return {lang: form % (address % POINTS + 1) for lang, form in SWITCHING_TIME.items()}
    if kind == "holding" and address in HOLDING_DATES:
        period, end = divmod(address - HOLDING_DATES[0], 2)
        forms = HOLIDAY_END if end else HOLIDAY_START
        return {lang: form % (period + 1) for lang, form in forms.items()}
    if kind == "holding" and address in COMFORT_SETPOINTS:
        point = COMFORT_SETPOINTS.index(address) % POINTS
        return {lang: form % (point + 1) for lang, form in COMFORT_SETPOINT.items()}
    if kind == "holding":
        names = register_names.holding_name(address)
    elif kind == "input":
        names = register_names.input_name(address, TEMPERATURE_NAMES)
    else:
        names = register_names.bit_name(kind, address)
    assert names is not None, "g001_controller.register_names_of: %s %d has no name" % (
        kind, address)
    return names


def named(kind, index, address):
    key = "mb.%s.%d" % (kind, address)
    TEXTS.append(Text(TEXT_BASE[kind] + index, key, **register_names_of(kind, address)))
    return key


# State bits that the screens show: list values of their word set, so that
# they read as words and never as 0 or 1 (set 3 Off/On, 9 No/Yes, 40
# Winter/Summer). The next plain bits take their places as flags, so the
# counts of each type stay.
BIT_SETS = {
    ("coil", 501): 40,  # summer operation of the coil
    ("discrete", 3): 3,  # supply fan running
    ("discrete", 4): 3,  # extract fan running
    ("discrete", 5): 9,  # supply fan fault
    ("discrete", 6): 9,  # extract fan fault
}


def bit_vars():
    out = []
    flags = 0
    bits = [("coil", a, COIL_OFFSET) for a in COILS] + \
           [("discrete", a, DISCRETE_OFFSET) for a in DISCRETE]
    for kind, address, offset in bits:
        table = COILS if kind == "coil" else DISCRETE
        name = named(kind, table.index(address), address)
        if (kind, address) in BIT_SETS:
            out.append(Var(address + offset, "VMT_LIST255", name, set=BIT_SETS[kind, address],
                           default=0x80, write=3))
        elif flags < BOOL_COUNT:
            flags += 1
            out.append(Var(address + offset, "VMT_BOOL", name, write=3))
        else:
            out.append(Var(address + offset, "VMT_LIST255", name, set=3, default=0x80, write=3))
    return out


# Limits (and unit) of the registers that bars, gauges and sliders show in
# percent of their limits (added), and of the fan stage.
LIMITS = {
    ("input", 290): (-300, 700, None),  # supply air, -30.0..70.0 degC
    ("input", 291): (-300, 700, None),  # extract air
    ("holding", 1543): (0, 100, "%"),  # supply fan speed
    ("holding", 1544): (0, 100, "%"),  # extract fan speed
    ("holding", 1545): (0, 100, "%"),  # damper
    ("holding", 1567): (0, 3, None),  # fan stage: 0 off, 1 low, 2 normal, 3 high
    ("holding", 1566): (0, 3, None),  # operating mode: the four modes of its list
}

# Settings the operator changes on the panel's screens: limits, steps,
# decimals and units by variable id, raw values in the type's form (tenths
# for 1 decimal). The defaults stay the "no value yet" markers.
DEGREES = dict(decimals=1, unit=" \xb0C")
SETTINGS = {
    31037: dict(min=150, max=300, step=5, **DEGREES),  # supply air setpoint
    31038: dict(min=150, max=300, step=5, **DEGREES),  # extract air setpoint
    31039: dict(min=160, max=280, step=5, **DEGREES),  # room setpoint
    31040: dict(min=100, max=220, step=5, **DEGREES),  # supply air minimum
    31041: dict(min=180, max=350, step=5, **DEGREES),  # supply air maximum
    30503: dict(min=400, max=2000, step=50, unit=" ppm"),  # CO2 setpoint
    30504: dict(min=10, max=500, step=1, decimals=1, unit=" K"),  # heating P band
    30505: dict(min=0, max=3600, step=1, unit=" s"),  # heating I time
    30506: dict(min=10, max=500, step=1, decimals=1, unit=" K"),  # cooling P band
    30507: dict(min=0, max=3600, step=1, unit=" s"),  # cooling I time
    31042: dict(min=-200, max=100, step=5, **DEGREES),  # fan compensation start
    31043: dict(min=-300, max=0, step=5, **DEGREES),  # fan compensation end
    30508: dict(min=0, max=50, step=1, unit="%"),  # fan compensation reduction
}
# The time programmes' registers.
SETTINGS.update({HOLDING_OFFSET + address: properties
                 for address, properties in REGISTER_PROPERTIES.items()})
# The holiday periods (MMDD registers): the picker keeps the year 2000,
# which the register cannot store.
HOLIDAY_LIMITS = dict(min=946684800, max=978220800)  # 2000-01-01 .. 2001-01-01
SETTINGS.update({HOLDING_OFFSET + address: HOLIDAY_LIMITS for address in HOLDING_DATES})
# The operating mode is a list of set 4; (1, 0, 31542) gives it its list type
# and takes the byte type, so the counts of each type stay.
TYPE_SWAPS = {31566: "VMT_LIST255", 31542: "VMT_BYTE"}


# Icon types of the ribbons' tiles (added): 1 temperature, 2 fan speed,
# 3 percent, 4 runtime.
ICON_TEMPERATURE, ICON_FAN, ICON_PERCENT, ICON_RUNTIME = 1, 2, 3, 4
ICONS = dict.fromkeys(range(INPUT_OFFSET + 290, INPUT_OFFSET + 295), ICON_TEMPERATURE)
ICONS.update({HOLDING_OFFSET + 1543: ICON_FAN, HOLDING_OFFSET + 1544: ICON_FAN,
              HOLDING_OFFSET + 1545: ICON_PERCENT})
ICONS.update(dict.fromkeys(range(9, 13), ICON_RUNTIME))


def with_icons(variables):
    for var in variables:
        var.icon = ICONS.get(var.id, var.icon)
    return variables


def register_var(kind, index, address, vtype):
    offset = INPUT_OFFSET if kind == "input" else HOLDING_OFFSET
    var = plain_register_var(kind, index, address, TYPE_SWAPS.get(address + offset, vtype))
    for name, value in SETTINGS.get(address + offset, {}).items():
        setattr(var, name, value)
    if (kind, address) in LIMITS:
        var.min, var.max, unit = LIMITS[kind, address]
        var.unit = unit or var.unit
    return var


def plain_register_var(kind, index, address, vtype):
    offset = INPUT_OFFSET if kind == "input" else HOLDING_OFFSET
    name = named(kind, index, address)
    write = 0 if kind == "input" else 3
    if vtype == "VMT_STRING":
        return Var(address + offset, vtype, name, write=write)
    if vtype == "VMT_LIST255":
        return Var(address + offset, vtype, name, set=4, default=0x80, write=write)
    if vtype == "VMT_INT":
        return Var(address + offset, vtype, name, default=0x8000, decimals=1, unit=" \xb0C",
                   write=write)
    markers = {"VMT_WORD": 0xFFFF, "VMT_BYTE": 0xFF, "VMT_DWORD": 0xFFFFFFFF,
               "VMT_TEMTIME": 1441, "VMT_DATE": 0x80000000}
    return Var(address + offset, vtype, name, default=markers[vtype], write=write)


def table_vars(kind, addresses, special_types, number_types):
    """One variable per register; special registers have their own types,
    the others take the number types in address order."""
    numbers = iter(number_types)
    return [register_var(kind, n, address, special_types.get(address) or next(numbers))
            for n, address in enumerate(addresses)]


def register_vars():
    input_types = dict.fromkeys(INPUT_STRINGS, "VMT_STRING")
    input_types.update(dict.fromkeys(INPUT_TIMES, "VMT_TEMTIME"))
    input_types.update(dict.fromkeys(INPUT_DATES, "VMT_DATE"))
    holding_types = dict.fromkeys(HOLDING_TIMES, "VMT_TEMTIME")
    holding_types.update(dict.fromkeys(HOLDING_DATES, "VMT_DATE"))
    return (table_vars("input", INPUTS, input_types, INPUT_NUMBER_TYPES) +
            table_vars("holding", HOLDING, holding_types, HOLDING_NUMBER_TYPES))


# Values of the controller that no register reaches (kept by the panel).
UNMAPPED = [
    Var(5, "VMT_TEMTIME", "ctl.day_start", default=360, write=3),
    Var(6, "VMT_TEMTIME", "ctl.day_end", default=1320, write=3),
    Var(7, "VMT_TEMTIME", "ctl.last_sync", default=1441, write=7),
    Var(8, "VMT_TEMTIME", "ctl.next_change", default=1441, write=7),
    Var(9, "VMT_DWORD", "ctl.runtime_supply_fan", default=0, write=7),
    Var(10, "VMT_DWORD", "ctl.runtime_extract_fan", default=0, write=7),
    Var(11, "VMT_DWORD", "ctl.runtime_heater", default=0, write=7),
    Var(12, "VMT_DWORD", "ctl.filter_hours", default=0, write=5),
    Var(13, "VMT_DWORD", "ctl.serial_number", default=0xFFFFFFFF, write=7),
    Var(14, "VMT_LIST", "ctl.unit_size", set=5, default=0, min=0x07, max=0x07, write=6),
    Var(15, "VMT_BYTE", "ctl.poll_interval", default=1, min=1, max=60, write=5),
    Var(16, "VMT_BYTE", "ctl.retries", default=3, min=0, max=10, write=5),
    Var(17, "VMT_BYTE", "ctl.error_count", default=0, write=7),
]

STATUS = [
    Var(0, "VMT_BYTE", "ctl.slave_address", default=255, min=1, max=255, write=5, fixed=True),
    Var(1, "VMT_BYTE", "ctl.state", default=0, min=0, max=1, write=7, fixed=True),
    Var(2, "VMT_DWORD", "ctl.msg_sent", write=7),
    Var(3, "VMT_DWORD", "ctl.msg_failed", write=7),
]

# Targets of the sensor copies of the glue task (added).
GLUE = [
    Var(20, "VMT_INT", "glue.room_temperature", decimals=1, default=0x8000, write=7),
    Var(21, "VMT_WORD", "glue.room_humidity", default=0xFFFF, write=7),
    Var(22, "VMT_INT", "glue.temperature_8", decimals=1, default=0x8000, write=7),
    Var(23, "VMT_INT", "glue.temperature_9", decimals=1, default=0x8000, write=7),
]

GROUPS = [
    Group(1, None, [
        Function(0, "fn.variables",
                 with_icons(STATUS + bit_vars() + register_vars() + UNMAPPED),
                 display_groups=[
                     DisplayGroup(1, "dg.status", [0, 1, 2, 3]),
                     DisplayGroup(2, "dg.temperatures", [40290, 40291, 40292, 40293, 40294]),
                     DisplayGroup(3, "dg.runtimes", [9, 10, 11, 12]),
                 ]),
        Function(1, "fn.sensor_copies", GLUE, added=True),
    ]),
]
