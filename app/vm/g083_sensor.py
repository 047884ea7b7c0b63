from vmsource import DisplayGroup, Function, Group, Var

DEGREES = " \xb0C"

GROUPS = [
    Group(83, "grp.sensor", [
        Function(0, "fn.temperature", [
            Var(0, "VMT_INT", "var.temperature", default=0x8000, decimals=1, unit=DEGREES,
                write=7),
            Var(1, "VMT_INT", "var.offset", default=0, decimals=1, min=-100, max=100,
                unit=DEGREES, persistent=True, write=5),
            Var(2, "VMT_INT", "var.filtered_temperature", default=0x8000, decimals=1,
                unit=DEGREES, write=7),
            Var(3, "VMT_INT", "var.compensated_temperature", default=0x8000, decimals=1,
                unit=DEGREES, write=7),
            Var(4, "VMT_BYTE", "var.correction_factor", default=100, min=50, max=150,
                unit="%", persistent=True, write=5),
            Var(5, "VMT_INT", "var.raw_temperature", default=0x8000, decimals=1, unit=DEGREES,
                write=7),
            Var(6, "VMT_BYTE", "var.filter_time", default=10, min=1, max=60, unit=" s",
                write=5),
            Var(7, "VMT_INT", "var.self_heating", default=0, decimals=1, min=-50, max=50,
                unit=DEGREES, write=5),
            Var(8, "VMT_INT", "var.min_temperature", default=0x8000, decimals=1, unit=DEGREES,
                write=7),
            Var(9, "VMT_INT", "var.max_temperature", default=0x8000, decimals=1, unit=DEGREES,
                write=7),
            Var(10, "VMT_BYTE", "var.sensor_status", default=0, write=7),
            Var(11, "VMT_BYTE", "var.use_filtered_temp", default=1, min=0, max=1,
                persistent=True, write=5),
            Var(12, "VMT_BYTE", "var.humidity", default=0xFF, unit="%", write=7),
        ], display_groups=[
            DisplayGroup(1, "dg.measured", [0, 2, 3, 12]),
            DisplayGroup(2, "dg.adjustment", [1, 4, 7, 11]),
        ]),
        Function(1, "fn.photosensor", [
            Var(0, "VMT_WORD", "var.brightness_value", default=0xFFFF, unit=" lx", write=7),
            Var(1, "VMT_WORD", "var.day_night_limit", default=50, unit=" lx", persistent=True,
                write=5),
            Var(2, "VMT_WORD", "var.day_night_hysteresis", default=10, unit=" lx",
                persistent=True, write=5),
        ]),
        Function(2, "fn.supply_voltage", [
            Var(0, "VMT_WORD", "var.supply_voltage", default=0xFFFF, decimals=2, unit=" V",
                write=7),
            Var(1, "VMT_BYTE", "var.voltage_status", default=0, write=7),
            Var(2, "VMT_WORD", "var.voltage_limit", default=2100, decimals=2, unit=" V",
                persistent=True, write=5),
        ]),
    ]),
]
