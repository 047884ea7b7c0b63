"""The Modbus master's map (modbus/master.py): its checks and the generated
tables AppOut/MMI/VM/modbus_config.{h,cpp}.

Every map, shipped or fixture, must keep its rows sorted and unique, name
variables of its slave's function whose types fit the row kind, stay within
what one request can move, and never serve a password. The shipped map also
has this build's fixed shape."""

import cgen
import validate

MAP_ORDER = "modbus-map-order"
MAP_VARIABLE = "modbus-map-variable"
MAP_TYPE = "modbus-map-type"
MAP_SIZE = "modbus-map-size"
MAP_PASSWORD = "modbus-map-password"
MAP_SHAPE = "modbus-map-shape"

# Tables in the order of their generated names (_1 .. _4).
TABLES = ["coils", "discrete", "inputs", "holding"]
TABLE_NUMBER = {name: n + 1 for n, name in enumerate(TABLES)}
BIT_TABLES = ("coils", "discrete")
# Most elements one row may hold: bits of function codes 1/2/15, registers
# of a write (function code 16) and of a read of input registers (4).
MAX_ELEMENTS = {"coils": 250, "discrete": 250, "inputs": 125, "holding": 123}

KINDS = {"number": "eMbTypeNumber", "string": "eMbTypeString", "time": "eMbTypeTrevaskTime",
         "date": "eMbTypeTrevaskDate"}
ORDERS = {"normal": "eMbNormalOrder", "inverse": "eMbInverseOrder"}
ENCODINGS = {None: "eMbEncodingNone", "ASCII_1BPR": "eMbEncodingASCII_1BPR",
             "ASCII_2BPR": "eMbEncodingASCII_2BPR", "UTF8_1BPR": "eMbEncodingUTF8_1BPR",
             "UTF8_2BPR": "eMbEncodingUTF8_2BPR"}
KIND_TYPES = {"string": {"VMT_STRING"}, "time": {"VMT_TEMTIME"}, "date": {"VMT_DATE"}}

# The shipped map: variable id = address + the table's offset, the row
# counts, the variable types behind bit and number rows.
SHIPPED_OFFSETS = {"coils": 10000, "discrete": 20000, "inputs": 40000, "holding": 30000}
SHIPPED_COUNTS = {"coils": 11, "discrete": 136, "inputs": 100, "holding": 695}
SHIPPED_BIT_TYPES = {"VMT_BOOL", "VMT_LIST255"}
SHIPPED_NUMBER_TYPES = {"VMT_WORD", "VMT_INT", "VMT_BYTE", "VMT_LIST255", "VMT_DWORD", "VMT_LIST",
                        "VMT_STRING", "VMT_TEMTIME"}
SHIPPED_SLAVES = [(0, 1, 0)]  # (interface, group, function)


class MapChecker:
    def __init__(self, app, find_var):
        self.app = app
        self.find = find_var
        self.errors = []

    def fail(self, where, rule, detail):
        self.errors.append(validate.Error(self.app.modbus_file, where, rule, detail))

    def run(self, shipped):
        for interface in self.app.modbus_master:
            for slave in interface.slaves:
                for table in TABLES:
                    self.check_table(slave, table, shipped)
        if shipped:
            self.check_shape()
        return self.errors

    def check_table(self, slave, table, shipped):
        rows = getattr(slave, table)
        previous = None
        for row in rows:
            where = (0, slave.group, slave.function, row.var)
            if previous is not None and row.address <= previous.address:
                self.fail(where, MAP_ORDER, "%s row at %d after the row at %d" % (
                    table, row.address, previous.address))
            previous = row
            self.check_row(slave, table, row, where, shipped)

    def check_row(self, slave, table, row, where, shipped):
        if not 1 <= row.elements <= MAX_ELEMENTS[table]:
            self.fail(where, MAP_SIZE, "%s row of %d elements (1 to %d)" % (
                table, row.elements, MAX_ELEMENTS[table]))
        if row.kind not in KINDS or row.order not in ORDERS or row.encoding not in ENCODINGS:
            self.fail(where, MAP_TYPE, "unknown kind, order or encoding")
            return
        if table in BIT_TABLES and row.kind != "number":
            self.fail(where, MAP_TYPE, "bit rows hold numbers")
        var = self.find(slave.group, slave.function, row.var)
        if var is None:
            self.fail(where, MAP_VARIABLE, "no such variable in the slave's function")
            return
        if var.password:
            self.fail(where, MAP_PASSWORD, "a password is never served over the bus")
        allowed = KIND_TYPES.get(row.kind)
        if allowed is not None and var.type not in allowed:
            self.fail(where, MAP_TYPE, "%s row over a %s variable" % (row.kind, var.type))
        if (row.kind == "string") != (row.encoding is not None):
            self.fail(where, MAP_TYPE, "string rows and only they have an encoding")
        if shipped:
            self.check_shipped_row(table, row, var, where)

    def check_shipped_row(self, table, row, var, where):
        if row.var != row.address + SHIPPED_OFFSETS[table]:
            self.fail(where, MAP_SHAPE, "variable id must be the address + %d" %
                      SHIPPED_OFFSETS[table])
        if row.order != "normal":
            self.fail(where, MAP_SHAPE, "every row has the normal order")
        if table in BIT_TABLES and var.type not in SHIPPED_BIT_TYPES:
            self.fail(where, MAP_TYPE, "bit row over a %s variable" % var.type)
        if table not in BIT_TABLES and row.kind == "number" and \
                var.type not in SHIPPED_NUMBER_TYPES:
            self.fail(where, MAP_TYPE, "number row over a %s variable" % var.type)

    def check_shape(self):
        slaves = [(i.number, s.group, s.function) for i in self.app.modbus_master
                  for s in i.slaves]
        where = (0, None, None, None)
        if slaves != SHIPPED_SLAVES:
            self.fail(where, MAP_SHAPE, "one interface 0 with one slave in (1, 0) expected")
            return
        slave = self.app.modbus_master[0].slaves[0]
        for table, count in SHIPPED_COUNTS.items():
            if len(getattr(slave, table)) != count:
                self.fail((0, slave.group, slave.function, None), MAP_SHAPE,
                          "%d %s rows expected, not %d" % (count, table,
                                                           len(getattr(slave, table))))


def check(app, find_var, shipped):
    if app.modbus_file is None:
        return []
    return MapChecker(app, find_var).run(shipped)


def table_name(slave, table):
    return "ModbusCfgRegisterMap_%d_%d_%d_%d" % (slave.device, slave.group, slave.function,
                                                 TABLE_NUMBER[table])


def emit_header(app):
    out = [cgen.HEADER, "#pragma once", "", '#include "modbus_common.h"', "",
           "// The master's map of every interface; numMbMasterInterfaceCfg rows.",
           "extern const sMbMasterInterfaceCfg mbMasterInterfaceCfg[];",
           "extern const uint8_t numMbMasterInterfaceCfg;"]
    for interface in app.modbus_master:
        out.append("extern const sMbMasterSlaveCfg mbMaster%dConfig[];" % interface.number)
        for slave in interface.slaves:
            for table in TABLES:
                if getattr(slave, table):
                    out.append("extern const sMbMasterRegisterMap %s[];" % table_name(slave, table))
    return "\n".join(out) + "\n"


def emit_row(row):
    return "    {%d, %d, %s, %s, %s, %d}," % (row.address, row.elements, KINDS[row.kind],
                                            ORDERS[row.order], ENCODINGS[row.encoding], row.var)


def emit_source(app):
    out = [cgen.HEADER, '#include "modbus_config.h"', ""]
    for interface in app.modbus_master:
        for slave in interface.slaves:
            for table in TABLES:
                rows = getattr(slave, table)
                if rows:
                    out.append("const sMbMasterRegisterMap %s[] = {" % table_name(slave, table))
                    out.extend(emit_row(row) for row in rows)
                    out.append("};")
                    out.append("")
        out.append("const sMbMasterSlaveCfg mbMaster%dConfig[] = {" % interface.number)
        for slave in interface.slaves:
            tables = [table_name(slave, t) if getattr(slave, t) else "nullptr"
                      for t in ("coils", "discrete", "inputs", "holding")]
            counts = [str(len(getattr(slave, t))) for t in ("coils", "discrete", "inputs",
                                                             "holding")]
            out.append("    {%d, %d, %s, %s}," % (slave.group, slave.function, ", ".join(tables),
                                                  ", ".join(counts)))
        out.append("};")
        out.append("")
    out.append("const sMbMasterInterfaceCfg mbMasterInterfaceCfg[] = {")
    for interface in app.modbus_master:
        out.append("    {%d, %d, mbMaster%dConfig}," % (interface.number, len(interface.slaves),
                                                        interface.number))
    if not app.modbus_master:
        out.append("    {0, 0, nullptr},  // no master: the count below is 0")
    out.append("};")
    out.append("const uint8_t numMbMasterInterfaceCfg = %d;" % len(app.modbus_master))
    return "\n".join(out) + "\n"


def report_lines(app):
    lines = []
    for interface in app.modbus_master:
        for slave in interface.slaves:
            lines.append("Modbus master %d, slave (%d, %d): %s" % (
                interface.number, slave.group, slave.function,
                ", ".join("%d %s" % (len(getattr(slave, t)), t) for t in TABLES)))
    return lines
