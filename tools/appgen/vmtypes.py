"""Value types of the variable manager as the generator needs them.

Sizes, limit sizes and invalid markers follow the variable manager's type
table; `ctype` is the C++ type of a value cell or constant of the type.
"""

import struct


class VmType:
    def __init__(self, name, code, size, prop_size, fmt, invalid=None, ctype=None):
        self.name = name
        self.code = code
        self.size = size
        self.prop_size = prop_size
        self.fmt = fmt  # struct format of a number, None for texts and blocks
        self.invalid = invalid  # marker value (value form), None when the type has none
        self.ctype = ctype

    @property
    def is_number(self):
        return self.fmt is not None

    def value_range(self):
        """Numeric range of the value form."""
        if self.fmt is None:
            return None
        bits = struct.calcsize(self.fmt) * 8
        if self.fmt.islower():
            return (-(1 << (bits - 1)), (1 << (bits - 1)) - 1)
        return (0, (1 << bits) - 1)


def _t(name, code, size, prop, fmt, invalid, ctype):
    return VmType(name, code, size, prop, fmt, invalid, ctype)


# Marker convention: for signed types the marker is given as a signed number.
TYPES = [
    _t("VMT_BOOL", 0, 1, 1, "<B", None, "uint8_t"),
    _t("VMT_BYTE", 1, 1, 1, "<B", 0xFF, "uint8_t"),
    _t("VMT_WORD", 2, 2, 2, "<H", 0xFFFF, "uint16_t"),
    _t("VMT_DWORD", 3, 4, 4, "<I", 0xFFFFFFFF, "uint32_t"),
    _t("VMT_SINT", 4, 1, 1, "<b", -0x80, "int8_t"),
    _t("VMT_USINT", 5, 1, 1, "<B", 0xFF, "uint8_t"),
    _t("VMT_INT", 6, 2, 2, "<h", -0x8000, "int16_t"),
    _t("VMT_UINT", 7, 2, 2, "<H", 0xFFFF, "uint16_t"),
    _t("VMT_DINT", 8, 4, 4, "<i", -0x80000000, "int32_t"),
    _t("VMT_UDINT", 9, 4, 4, "<I", 0xFFFFFFFF, "uint32_t"),
    _t("VMT_LINT", 10, 8, 8, "<q", -0x8000000000000000, "int64_t"),
    _t("VMT_ULINT", 11, 8, 8, "<Q", 0xFFFFFFFFFFFFFFFF, "uint64_t"),
    _t("VMT_DATE", 12, 4, 4, "<I", 0x80000000, "uint32_t"),
    _t("VMT_TOD", 13, 4, 4, "<I", 86401, "uint32_t"),
    _t("VMT_DT", 14, 4, 4, "<I", 0x80000000, "uint32_t"),
    _t("VMT_ALARM", 15, 1, 1, "<B", None, "uint8_t"),
    _t("VMT_STRING", 16, 50, 50, None, None, "char"),
    _t("VMT_ARRAY", 17, 128, 128, None, None, "uint8_t"),
    _t("VMT_REPORT", 18, 800, 800, None, None, "tREPORT_ENTRY"),
    _t("VMT_RECORD", 19, 0, 0, None, None, None),
    _t("VMT_RECORD_V2", 20, 0, 0, None, None, None),
    _t("VMT_STRUCT_TMPRG", 21, 84, 84, None, None, "uint8_t"),
    _t("VMT_WPTIME", 22, 1, 1, "<B", 97, "uint8_t"),
    _t("VMT_WPTEMP", 23, 1, 1, "<B", 0xFF, "uint8_t"),
    _t("VMT_REPORT_ENTRY", 24, 16, 16, None, None, "tREPORT_ENTRY"),
    _t("VMT_FERIENPRG", 25, 30, 30, None, None, "uint8_t"),
    _t("VMT_IPV4", 26, 4, 4, "<I", 0x80000000, "uint32_t"),
    _t("VMT_VERSION", 27, 4, 4, "<I", 0x80000000, "uint32_t"),
    _t("VMT_TEMTIME", 28, 2, 2, "<H", 1441, "uint16_t"),
    _t("VMT_LIST", 29, 1, 4, "<B", 0x80, "uint8_t"),
    _t("VMT_LIST255", 30, 1, 1, "<B", 0x80, "uint8_t"),
    _t("VMT_NOTYPE", 31, 0, 0, None, None, None),
]

BY_NAME = {t.name: t for t in TYPES}

# Types whose invalid marker is any value above a bound (the marker above is
# the smallest such value).
ABOVE_BOUND = {"VMT_TOD", "VMT_WPTIME", "VMT_TEMTIME"}

# VMT_LIST limits are 32-bit masks of the allowed list values.
LIST_PROP_FMT = "<I"

REPORT_ENTRIES = 50
REPORT_ENTRY_SIZE = 16
# The empty event record: type 0xFF, code, source 0xFFFF, group, function 0xFF,
# both times 0.
EMPTY_REPORT_ENTRY = struct.pack("<BBHHBBII", 0xFF, 0, 0xFFFF, 0xFFFF, 0xFF, 0xFF, 0, 0)


def lookup(name):
    return BY_NAME.get(name)


def is_invalid_marker(vtype, raw):
    """True when the value bytes (value form) are the type's invalid marker."""
    if vtype.invalid is None or vtype.fmt is None:
        return False
    value = struct.unpack(vtype.fmt, raw)[0]
    if vtype.name in ABOVE_BOUND:
        return value >= vtype.invalid
    if vtype.name == "VMT_INT":
        return value in (-0x8000, -0x7FFF)
    return value == vtype.invalid


def pack_value(vtype, value, as_property=False):
    """Bytes of a value (or of a limit when as_property) of the type.

    Numbers are ints; texts are str (ISO-8859-1, zero padded); blocks are
    bytes of exactly the size. Raises ValueError when the value does not fit.
    """
    size = vtype.prop_size if as_property else vtype.size
    if vtype.name == "VMT_LIST" and as_property:
        return _pack_int(LIST_PROP_FMT, value)
    if vtype.fmt is not None:
        return _pack_int(vtype.fmt, value)
    if vtype.name == "VMT_STRING":
        if not isinstance(value, str):
            raise ValueError("text expected")
        raw = value.encode("latin-1")
        if len(raw) > size - 1:
            raise ValueError("text longer than %d characters" % (size - 1))
        return raw + bytes(size - len(raw))
    if isinstance(value, (bytes, bytearray)) and len(value) == size:
        return bytes(value)
    raise ValueError("%d bytes expected" % size)


def _pack_int(fmt, value):
    if not isinstance(value, int) or isinstance(value, bool):
        raise ValueError("number expected")
    try:
        return struct.pack(fmt, value)
    except struct.error:
        pass
    # Signed types accept their bit pattern too (0x8000 for a VMT_INT).
    bits = struct.calcsize(fmt) * 8
    if fmt[1].islower() and 0 <= value < (1 << bits):
        return struct.pack(fmt.upper(), value)
    raise ValueError("%d does not fit" % value)


def unpack_number(vtype, raw, as_property=False):
    fmt = LIST_PROP_FMT if (vtype.name == "VMT_LIST" and as_property) else vtype.fmt
    return struct.unpack(fmt, raw)[0]
