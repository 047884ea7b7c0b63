from vmsource import Function, Group, Var

DEGREES = " \xb0C"
KELVIN = " K"
PERCENT = "%"
NO_TEMPERATURE = 0x8000
NO_HUMIDITY = 0xFF
ACTIVE_ADJUSTABLE = 0x02
LOCAL_WHITELIST = 65534
# Limits of a shown temperature and of an offset, in tenths of a degree.
TEMPERATURE_MIN, TEMPERATURE_MAX = -400, 1250
OFFSET_MIN, OFFSET_MAX = -100, 100
# Icon types of the ribbons' tiles (added), as on the controller's values.
ICON_TEMPERATURE, ICON_PERCENT = 1, 3


def temperature(var_id, name, read, icon=0):
    return Var(var_id, "VMT_INT", name, default=NO_TEMPERATURE, min=TEMPERATURE_MIN,
               max=TEMPERATURE_MAX, decimals=1, unit=DEGREES, read=read, write=7,
               adjustable=ACTIVE_ADJUSTABLE, icon=icon)


def offset(var_id, name, default, read, write):
    return Var(var_id, "VMT_INT", name, default=default, min=OFFSET_MIN, max=OFFSET_MAX,
               decimals=1, unit=KELVIN, read=read, write=write, adjustable=ACTIVE_ADJUSTABLE)


def switch(var_id, name):
    # Filters start enabled, as the sensor drivers do.
    return Var(var_id, "VMT_BYTE", name, default=1, min=0, max=1, read=3, write=3,
               adjustable=ACTIVE_ADJUSTABLE)


def sensor_function(number, name, current, with_humidity):
    """The sensor's function; current names the value it measures, which the
    screens show under that name."""
    variables = [
        temperature(101, "sens.temperature", read=4),
        offset(102, "sens.offset", default=0, read=3, write=3),
        offset(111, "sens.filtered", default=NO_TEMPERATURE, read=4, write=7),
        offset(112, "sens.compensated", default=NO_TEMPERATURE, read=4, write=7),
        switch(120, "sens.use_filter"),
        temperature(35601, current, read=0, icon=ICON_TEMPERATURE),
        Var(65008, "VMT_STRING", "sens.text", read=4, write=7),
        Var(65009, "VMT_BYTE", "sens.raw_state", default=0xFF, min=0, max=255, read=4, write=7),
    ]
    if with_humidity:
        variables += [
            temperature(501, "sens.dew_point", read=4),
            Var(502, "VMT_SINT", "sens.humidity_offset", default=0, min=-20, max=20,
                unit=PERCENT, read=3, write=3, adjustable=ACTIVE_ADJUSTABLE),
            switch(520, "sens.humidity_filter"),
            Var(35605, "VMT_BYTE", "sens.room_humidity", default=NO_HUMIDITY, min=0, max=100,
                unit=PERCENT, read=0, write=7, adjustable=ACTIVE_ADJUSTABLE, icon=ICON_PERCENT),
            Var(LOCAL_WHITELIST, "VMT_DWORD", "var.whitelist", default=0xFFFFFFFF, write=7),
        ]
    return Function(number, name, sorted(variables, key=lambda var: var.id))


# Board sensors as the hardware synchronisation mirrors them (added): the room
# climate sensor and the two channels of the temperature sensor.
GROUPS = [
    Group(201, "grp.sensors", [
        sensor_function(1, "fn.room_sensor", "sens.room_temperature", True),
        # The temperature sensor's remote channel (a probe wired to the panel)
        # and its own channel inside the panel.
        sensor_function(8, "fn.sensor_8", "sens.probe_temperature", False),
        sensor_function(9, "fn.sensor_9", "sens.panel_temperature", False),
    ], added=True),
]
