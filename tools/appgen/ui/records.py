"""Emitters of records that actions and VM events share: data sources and
typed constants."""

import cgen
import uisource

KIND_DAP_ARRAY = 0
KIND_VM_LIST = 1
ACCESSIBLE_ENTRIES = 0x80
NO_SCREEN_VARIABLE = 65535


def sv(value):
    return NO_SCREEN_VARIABLE if value is None else value


def source(unit, src):
    """Emits an sDataSourceInfo; returns its name."""
    return unit.value("sDataSourceInfo", "source", source_init(unit, src))


def source_init(unit, src):
    """Emits the records an sDataSourceInfo points to; returns its
    initialiser (for records that hold the source itself)."""
    if isinstance(src, uisource.DapArray):
        daps = unit.array("tDAP", "daps", ["{%d, %d, %d, %d}" % dap for dap in src.daps])
        return "{%d, %d, %d, %s}" % (KIND_DAP_ARRAY, len(src.daps), sv(src.sv), daps)
    if len(src.var_ids) == 1:
        var_data = "{.varID = %d}" % src.var_ids[0]
    else:
        var_data = "{.varArray = %s}" % unit.array("uint16_t", "varIds",
                                                  [str(v) for v in src.var_ids])
    data = unit.value("sListData", "listData", "{%d, %d, %s}" % (
        sv(src.list_sv), src.list_id, var_data))
    kind = KIND_VM_LIST | (ACCESSIBLE_ENTRIES if src.accessible else 0)
    return "{0x%02X, %d, %d, &%s}" % (kind, len(src.var_ids), sv(src.sv), data)


def typed_value(unit, value, vtype, prefix):
    """Emits a constant of vtype; returns the expression of its address."""
    if vtype.is_number:
        return "&" + unit.value(vtype.ctype, prefix, str(value))
    raw = value.encode("latin-1") if isinstance(value, str) else value
    return unit.value("uint8_t", prefix, cgen.byte_list(raw.ljust(vtype.size, b"\0")),
                      "[%d]" % vtype.size)
