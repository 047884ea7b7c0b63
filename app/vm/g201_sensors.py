from vmsource import Function, Group, Var

DEGREES = " \xb0C"
NO_TEMPERATURE = 0x8000
ACTIVE_ADJUSTABLE = 0x02
LOCAL_WHITELIST = 65534


def temperature(var_id, name, default=NO_TEMPERATURE):
    return Var(var_id, "VMT_INT", name, default=default, decimals=1, unit=DEGREES,
               adjustable=ACTIVE_ADJUSTABLE, write=7)


def sensor_function(number, name, with_humidity):
    variables = [
        temperature(101, "sens.temperature"),
        temperature(102, "sens.offset", default=0),
        temperature(111, "sens.filtered"),
        temperature(112, "sens.compensated"),
        Var(120, "VMT_BYTE", "sens.use_filter", default=1, min=0, max=1,
            adjustable=ACTIVE_ADJUSTABLE, write=5),
        temperature(35601, "sens.current"),
        Var(65008, "VMT_STRING", "sens.text", write=7),
        Var(65009, "VMT_BYTE", "sens.raw_state", default=0xFF, write=7),
    ]
    if with_humidity:
        variables += [
            temperature(501, "sens.dew_point"),
            Var(502, "VMT_SINT", "sens.humidity_offset", default=0, min=-20, max=20,
                unit=" %", adjustable=ACTIVE_ADJUSTABLE, write=5),
            Var(520, "VMT_BYTE", "sens.humidity_filter", default=1, min=0, max=1,
                adjustable=ACTIVE_ADJUSTABLE, write=5),
            Var(35605, "VMT_BYTE", "sens.humidity", default=0xFF, unit=" %",
                adjustable=ACTIVE_ADJUSTABLE, write=7),
            Var(LOCAL_WHITELIST, "VMT_DWORD", "var.whitelist", default=0xFFFFFFFF, write=7),
        ]
    return Function(number, name, variables)


# Board sensors as the hardware synchronisation mirrors them (added).
GROUPS = [
    Group(201, "grp.sensors", [
        sensor_function(1, "fn.room_sensor", True),
        sensor_function(8, "fn.sensor_8", False),
        sensor_function(9, "fn.sensor_9", False),
    ], added=True),
]
