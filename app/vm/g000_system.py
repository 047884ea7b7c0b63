from vmsource import Function, Group, Var

EMPTY_REPORT_ENTRY = bytes([0xFF, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF]) + bytes(8)
BUS_CONFIGURATION_BYTES = 128

# The panel's own system data: identification, versions, the command
# variable, the fault memory and the active errors.
GROUPS = [
    Group(0, "grp.system", [
        Function(0, "fn.general", [
            # One register a bus master may read and write through the slave
            # (a heartbeat or a command word).
            Var(0, "VMT_WORD", "var.bus_data_word", default=0, min=0, max=65535, write=3,
                added=True),
            Var(2067, "VMT_BYTE", "var.so_wi_display", read=4, write=7),
            Var(4005, "VMT_STRING", "var.function_name", persistent=True),
            Var(4045, "VMT_LIST", "var.command", set=1, default=0, min=0xC0002601,
                max=0xC0002601, read=3, write=3, fixed=True),
            Var(4090, "VMT_STRING", "var.unit_identification", write=7),
            Var(4093, "VMT_WORD", "var.hardware_version", write=7),
            Var(4126, "VMT_ARRAY", "var.bus_configuration", write=7,
                default=bytes([0xFF] * BUS_CONFIGURATION_BYTES), added=True),
            Var(20000, "VMT_DWORD", "var.production_date", write=6),
            Var(20001, "VMT_STRING", "var.serial_number", write=7),
            Var(20002, "VMT_STRING", "var.unit_type", write=7),
            Var(20003, "VMT_VERSION", "var.bootloader_version", write=7),
            Var(20004, "VMT_VERSION", "var.software_version", write=7),
            Var(20005, "VMT_STRING", "var.cpu_id", write=7),
            Var(20006, "VMT_WORD", "var.cpu_type", write=7),
            Var(20020, "VMT_BYTE", "var.bootloader_status", read=7, write=7),
            Var(20021, "VMT_BYTE", "var.bootloader_progress", read=7, write=7),
            Var(20200, "VMT_STRING", "var.build_date", write=7),
            Var(20201, "VMT_STRING", "var.version_number", write=7),
            Var(20202, "VMT_VERSION", "var.version_bsplib", write=7),
            Var(20203, "VMT_VERSION", "var.version_commonlib", write=7),
            Var(29040, "VMT_REPORT", "var.fault_memory", write=7, fixed=True),
        ] + [
            Var(29042 + slot, "VMT_REPORT_ENTRY", "var.active_error_%d" % (slot + 1), write=7,
                default=EMPTY_REPORT_ENTRY, fixed=True)
            for slot in range(5)
        ]),
    ]),
]
