from vmsource import Function, Group, Var

ACTIVE_ADJUSTABLE = 0x02
MAX_TIMEOUT_US = 60000000


def setting(var_id, vtype, name, persistent=True, **kwargs):
    return Var(var_id, vtype, name, persistent=persistent, fixed=True, write=6, **kwargs)


# Modbus settings of interface 0.
GROUPS = [
    Group(251, None, [
        Function(0, "fn.interface_0", [
            setting(0, "VMT_LIST", "mb.task_enable", persistent=False, set=3, default=1,
                    min=0x03, max=0x03),
            Var(1, "VMT_LIST", "mb.task_state", set=15, default=0, min=0xFF, max=0xFF,
                write=7, fixed=True),
            setting(2, "VMT_LIST", "mb.master_slave", set=16, default=0, min=0x03, max=0x03,
                    adjustable=0x01),
            setting(3, "VMT_LIST", "mb.protocol", set=17, default=0, min=0x03, max=0x03,
                    adjustable=0x01),
            setting(4, "VMT_LIST", "mb.error_recovery", set=18, default=2, min=0x07, max=0x07),
            setting(5, "VMT_DWORD", "mb.response_timeout", default=500000, min=0,
                    max=MAX_TIMEOUT_US, unit=" \xb5s"),
            setting(6, "VMT_DWORD", "mb.byte_timeout", default=500000, min=0,
                    max=MAX_TIMEOUT_US, unit=" \xb5s"),
            setting(7, "VMT_DWORD", "mb.indication_timeout", default=0, min=0,
                    max=MAX_TIMEOUT_US, unit=" \xb5s"),
            setting(10, "VMT_BYTE", "mb.id", default=255, min=1, max=255,
                    adjustable=ACTIVE_ADJUSTABLE),
            Var(11, "VMT_DWORD", "mb.slave_msg_received", default=0, write=7,
                adjustable=ACTIVE_ADJUSTABLE, fixed=True),
            setting(100, "VMT_DWORD", "mb.serial_baud", default=19200, min=0, max=460800,
                    adjustable=ACTIVE_ADJUSTABLE),
            setting(101, "VMT_LIST", "mb.serial_parity", set=19, default=0, min=0x07,
                    max=0x07, adjustable=ACTIVE_ADJUSTABLE),
            setting(102, "VMT_BYTE", "mb.serial_data_bits", default=8, min=7, max=8,
                    adjustable=ACTIVE_ADJUSTABLE),
            setting(103, "VMT_BYTE", "mb.serial_stop_bits", default=1, min=1, max=2,
                    adjustable=ACTIVE_ADJUSTABLE),
            setting(104, "VMT_STRING", "mb.serial_port", default="/dev/ttyS1",
                    adjustable=ACTIVE_ADJUSTABLE),
            setting(105, "VMT_LIST", "mb.serial_mode", set=20, default=0, min=0x03, max=0x03,
                    adjustable=ACTIVE_ADJUSTABLE),
            setting(106, "VMT_DWORD", "mb.serial_rts_delay", default=500, unit=" \xb5s",
                    adjustable=ACTIVE_ADJUSTABLE),
            setting(107, "VMT_LIST", "mb.serial_rts_inverted", set=21, default=0, min=0x07,
                    max=0x07, adjustable=ACTIVE_ADJUSTABLE),
            setting(200, "VMT_IPV4", "mb.tcp_address", default=0, adjustable=ACTIVE_ADJUSTABLE),
            setting(201, "VMT_WORD", "mb.tcp_port", default=502, min=0, max=65535,
                    adjustable=ACTIVE_ADJUSTABLE),
            setting(202, "VMT_BYTE", "mb.tcp_connections", default=5, min=0, max=255,
                    adjustable=ACTIVE_ADJUSTABLE),
        ]),
    ]),
]
