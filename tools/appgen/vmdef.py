"""Lays out the variable definition and writes VMDef.h, VMDef.cpp and DEVICE.h."""

import struct

import cgen
import vmtypes

PERSISTENT_FLAG = 0x10  # high nibble of Persistent_Dez marks a persistent variable
ACTIVE_FLAG = 0x80
WRITE_LEVEL_SHIFT = 3
ICON_SHIFT = 5
NO_SET = 65535
END_OF_LIST_FUNCTION = 255
END_OF_LIST_DAP = 65535
STATUS_BITS = 8


def c_number(ctype, value):
    if ctype == "int64_t" and value == -(1 << 63):
        return "(-9223372036854775807LL - 1)"
    if ctype == "int32_t" and value == -(1 << 31):
        return "(-2147483647 - 1)"
    suffix = {"int64_t": "LL", "uint64_t": "ULL", "uint32_t": "U"}.get(ctype, "")
    return "%d%s" % (value, suffix)


class Layout:
    """Everything the emitters and the report need, computed once."""

    def __init__(self, app, text_ids):
        self.app = app
        self.text_ids = text_ids  # key -> id
        self.texts = {text.key: text for text in app.texts}
        self.constants = {}  # (ctype, raw) -> name
        self.constant_order = []
        self.fixed_rows = {}  # row tuple -> index
        self.var_rows = {}
        self.devices = [d for d in sorted(app.groups) if self.device_used(d)]
        self.dyn_groups = []  # (device, group)
        self.dyn_functions = []  # (device, group, function)
        for device in self.devices:
            for group in app.groups[device]:
                if group.dynamic:
                    self.dyn_groups.append((device, group))
                for function in group.functions:
                    if function.dynamic and not group.dynamic:
                        self.dyn_functions.append((device, group, function))
                    for var in function.variables:
                        self.place(var)

    def find(self, group_id, function_id, var_id):
        """A variable of the panel's own unit, or None."""
        unit0 = [u for u in self.app.units if u.id == 0]
        for group in self.app.groups.get(unit0[0].device if unit0 else None, []):
            for function in group.functions:
                for var in function.variables:
                    if (group.id, function.id, var.id) == (group_id, function_id, var_id):
                        return var
        return None

    def device_used(self, device):
        return any(unit.device == device for unit in self.app.units)

    def is_local(self, device):
        return self.app.devices[device] == self.app.device_type

    def start_name(self, key):
        """The text a RAM name buffer starts with: the English name, else the first language's."""
        text = self.texts.get(key)
        if text is None:
            return ""
        lang = "en" if "en" in self.app.languages else self.app.languages[0]
        return text.texts.get(lang, "")

    def text_id(self, key):
        return 0 if key is None else self.text_ids[key]

    def constant(self, ctype, raw):
        if raw is None:
            return None
        key = (ctype, raw)
        if key not in self.constants:
            self.constants[key] = "k%d" % len(self.constants)
            self.constant_order.append(key)
        return self.constants[key]

    def prop_ctype(self, vtype):
        return "uint32_t" if vtype.name == "VMT_LIST" else self.const_ctype(vtype)

    @staticmethod
    def const_ctype(vtype):
        if vtype.is_number:
            return vtype.ctype
        return "char" if vtype.name == "VMT_STRING" else "uint8_t"

    def place(self, var):
        vtype = var.vtype
        ctype = self.const_ctype(vtype)
        unit = self.constant("char", var.unit.encode("latin-1") + b"\0")
        fixed = (vtype.code | var.icon << ICON_SHIFT,
                 var.decimals | (PERSISTENT_FLAG if var.persistent else 0),
                 NO_SET if var.set is None else var.set,
                 self.constant(ctype, var.raw_step),
                 self.constant(ctype, var.raw_default),
                 unit)
        var.fixed_index = self.fixed_rows.setdefault(fixed, len(self.fixed_rows))
        pctype = self.prop_ctype(vtype)
        access = ((ACTIVE_FLAG if var.active else 0) | var.read | var.write << WRITE_LEVEL_SHIFT)
        row = (self.constant(pctype, var.raw_min), self.constant(pctype, var.raw_max), access)
        var.var_index = self.var_rows.setdefault(row, len(self.var_rows))
        var.access = access

    # -- names of the generated objects -----------------------------------

    @staticmethod
    def cell_name(device, group, function, var):
        return "v_%s_%d_%d_%d" % (device, group.id, function.id, var.id)

    @staticmethod
    def rows_name(device, group, function):
        return "FunctionCfg_%s_%d_%d" % (device, group.id, function.id)


def cell_declaration(vtype, name):
    if vtype.name == "VMT_REPORT":
        return "tREPORT_ENTRY %s[%d]" % (name, vmtypes.REPORT_ENTRIES)
    if vtype.name == "VMT_REPORT_ENTRY":
        return "tREPORT_ENTRY %s" % name
    if vtype.name == "VMT_STRING":
        return "char %s[%d]" % (name, vtype.size)
    if not vtype.is_number:
        return "alignas(8) uint8_t %s[%d]" % (name, vtype.size)
    return "%s %s" % (vtype.ctype, name)


def cell_address(vtype, name):
    return "&%s" % name if vtype.is_number or vtype.name == "VMT_REPORT_ENTRY" else name


def emit_constant(ctype, raw, name):
    if ctype == "char":
        text = raw.rstrip(b"\0")
        return "const char %s[%d] = %s;" % (name, len(raw), cgen.c_string(text))
    if ctype == "uint8_t" and len(raw) != 1:
        return "alignas(8) const uint8_t %s[%d] = %s;" % (name, len(raw), cgen.byte_list(raw))
    fmt = {"uint8_t": "<B", "int8_t": "<b", "uint16_t": "<H", "int16_t": "<h",
           "uint32_t": "<I", "int32_t": "<i", "uint64_t": "<Q", "int64_t": "<q"}[ctype]
    value = struct.unpack(fmt, raw)[0]
    return "const %s %s = %s;" % (ctype, name, c_number(ctype, value))


def emit_header(layout):
    return cgen.HEADER + """#pragma once

#include "DEVICE.h"
#include "vmDefTypes.h"
#include "vmTypes.h"

// Rows of the property tables, for walks over the whole definition.
constexpr uint16_t FIXED_PROPS_ROWS = %d;
constexpr uint16_t VARIABLE_PROPS_ROWS = %d;
""" % (len(layout.fixed_rows), len(layout.var_rows))


def emit_device_header(app):
    return cgen.HEADER + """#pragma once

#include <cstdint>

// Device type of this panel: unit id 0 and units of this type use local rows.
#define HW_DEVICE_TYPE %d
""" % app.device_type


class SourceWriter:
    def __init__(self, layout):
        self.layout = layout
        self.out = []

    def line(self, text=""):
        self.out.append(text)

    def write(self):
        layout = self.layout
        self.line(cgen.HEADER)
        self.line('#include "VMDef.h"')
        self.line()
        self.line("#include <cstdint>")
        self.line()
        self.line("namespace {")
        self.line()
        self.line("// Table limits are constants; the rows hold them through the writable")
        self.line("// pointer type that the RAM records share.")
        self.line("constexpr void* limit(const void* constant) { return const_cast<void*>(constant); }")
        self.line()
        self.line("// Defaults, steps, limits and unit texts.")
        self.ctypes = {}
        for ctype, raw in layout.constant_order:
            name = layout.constants[(ctype, raw)]
            self.ctypes[name] = (ctype, raw)
            self.line(emit_constant(ctype, raw, name))
        self.line()
        self.emit_cells_and_records()
        self.emit_functions()
        self.line("}  // namespace")
        self.line()
        self.emit_property_tables()
        self.emit_devices()
        self.emit_dynamic()
        self.line("const uint8_t hwDeviceType = HW_DEVICE_TYPE;")
        return "\n".join(self.out) + "\n"

    def pointer(self, name):
        if name is None:
            return "nullptr"
        ctype, raw = self.ctypes[name]
        if ctype == "char" or (ctype == "uint8_t" and len(raw) != 1):
            return name
        return "&" + name

    def emit_property_tables(self):
        layout = self.layout
        self.line("const FixedProps fixedPropsArray[] = {")
        for (type_byte, pdez, set_id, step, default, unit), _ in sorted(
                layout.fixed_rows.items(), key=lambda item: item[1]):
            self.line("    {%d, 0x%02X, %d, %s, %s, %s}," % (
                type_byte, pdez, set_id, self.pointer(step), self.pointer(default),
                self.pointer(unit)))
        self.line("};")
        self.line("const uint16_t fixedPropsArrayEntries = %d;" % len(layout.fixed_rows))
        self.line()
        self.line("const VariableProps variablePropsArray[] = {")
        for (low, high, access), _ in sorted(layout.var_rows.items(), key=lambda item: item[1]):
            self.line("    {%s, %s, 0x%02X}," % (self.limit(low), self.limit(high), access))
        self.line("};")
        self.line("const uint16_t variablePropsArrayEntries = %d;" % len(layout.var_rows))
        self.line()

    def limit(self, name):
        return "nullptr" if name is None else "limit(%s)" % self.pointer(name)

    def emit_cells_and_records(self):
        layout = self.layout
        self.line("// Value cells of the local unit and RAM property records.")
        for device in layout.devices:
            if not layout.is_local(device):
                continue
            for group in layout.app.groups[device]:
                for function in group.functions:
                    for var in function.variables:
                        self.emit_cell(device, group, function, var)
        self.line()

    def emit_cell(self, device, group, function, var):
        name = Layout.cell_name(device, group, function, var)
        vtype = var.vtype
        var.cell_ref = "nullptr"
        var.ram_ref = "nullptr"
        if var.has_cell:
            self.line("%s;" % cell_declaration(vtype, name))
            var.cell_ref = cell_address(vtype, name)
        if not var.has_ram:
            return
        pctype = self.layout.prop_ctype(vtype)
        limits = []
        for which, raw in (("min", var.raw_min), ("max", var.raw_max)):
            if raw is None:
                limits.append("nullptr")
                continue
            cell = "%s_%s" % (name, which)
            if pctype == "char":
                self.line("char %s[%d];" % (cell, len(raw)))
                limits.append(cell)
            elif pctype == "uint8_t" and len(raw) != 1:
                self.line("alignas(8) uint8_t %s[%d];" % (cell, len(raw)))
                limits.append(cell)
            else:
                self.line("%s %s;" % (pctype, cell))
                limits.append("&" + cell)
        base = "{%s, %s, 0x%02X}" % (limits[0], limits[1], var.access)
        if var.ex_record:
            texts = []
            for bit, text in ((0x40, self.layout.start_name(var.name)), (0x10, var.unit)):
                if var.adjustable & bit:
                    buf = "%s_%s" % (name, "name" if bit == 0x40 else "unit")
                    self.line("char %s[50] = %s;" % (buf, cgen.c_string(text.encode("latin-1"))))
                    texts.append(buf)
                else:
                    texts.append("nullptr")
            self.line("VariablePropsEx %s_ram = {%s, %d, %s, %s};" % (
                name, base, var.decimals, texts[0], texts[1]))
        else:
            self.line("VariableProps %s_ram = %s;" % (name, base))
        var.ram_ref = "&%s_ram" % name

    def emit_functions(self):
        layout = self.layout
        for device in layout.devices:
            local = layout.is_local(device)
            for group in layout.app.groups[device]:
                for function in group.functions:
                    self.emit_rows(device, group, function, local)
                self.emit_group(device, group, local)

    def emit_rows(self, device, group, function, local):
        layout = self.layout
        rows_type = "FunctionCfg" if local else "FunctionCfgExtern"
        name = Layout.rows_name(device, group, function)
        function.rows_ref = name if function.variables else "nullptr"
        if function.variables:
            self.line("const %s %s[] = {" % (rows_type, name))
            for var in function.variables:
                head = "%d, %d, %d, 0x%02X, %d" % (var.id, layout.text_id(var.name), var.fixed_index,
                                                  var.adjustable, var.var_index)
                if local:
                    self.line("    {{{%s}, %s, %s}}," % (head, var.cell_ref, var.ram_ref))
                else:
                    self.line("    {{%s}}," % head)
            self.line("};")
        function.dg_ref = "nullptr"
        if function.display_groups:
            for dg in function.display_groups:
                self.line("const uint16_t %s_dg%d[] = {%s};" % (
                    name, dg.id, ", ".join(str(v) for v in dg.variables)))
            self.line("const DisplayGroupCfg %s_dgs[] = {" % name)
            for dg in function.display_groups:
                self.line("    {%s_dg%d, %d, %d, %d}," % (name, dg.id, len(dg.variables),
                                                         layout.text_id(dg.title), dg.id))
            self.line("};")
            function.dg_ref = "%s_dgs" % name

    def emit_group(self, device, group, local):
        layout = self.layout
        name = "FunctionGroupCfg_%s_%d" % (device, group.id)
        group.rows_ref = name if group.functions else "nullptr"
        if group.functions:
            rows_type = "FunctionGroupCfg" if local else "FunctionGroupCfgExtern"
            self.line("const %s %s[] = {" % (rows_type, name))
            for function in group.functions:
                self.line("    {%d, %d, %d, %s, %s, %d, %d}," % (
                    function.id, len(function.variables), layout.text_id(function.name),
                    function.rows_ref, function.dg_ref, len(function.display_groups),
                    1 if function.dynamic else 0))
            self.line("};")
        status = bytearray(len(group.functions) // STATUS_BITS + 1)
        for index in range(len(group.functions)):
            status[index // STATUS_BITS] |= 1 << index % STATUS_BITS
        group.status_ref = "functionStatus_%s_%d" % (device, group.id)
        self.line("uint8_t %s[] = {%s};" % (group.status_ref,
                                            ", ".join("0x%02X" % b for b in status)))
        self.line()

    def emit_devices(self):
        layout = self.layout
        for device in layout.devices:
            local = layout.is_local(device)
            self.line("const DeviceCfg DeviceConfig_%s[] = {" % device)
            for group in layout.app.groups[device]:
                pointers = (group.rows_ref, "nullptr") if local else ("nullptr", group.rows_ref)
                self.line("    {%d, %d, %s, %s, %s, %d, %d}," % (
                    group.id, len(group.functions), pointers[0], pointers[1], group.status_ref,
                    1 if group.dynamic else 0, layout.text_id(group.name)))
            self.line("    {},  // end of the function groups")
            self.line("};")
            self.line()
        self.line("const UnitCfg UnitConfigArray[] = {")
        units = sorted(layout.app.units, key=lambda u: u.id)
        for unit in units:
            count = len(layout.app.groups.get(unit.device, []))
            device = ("DeviceConfig_%s" % unit.device) if unit.device in layout.devices else "nullptr"
            self.line("    {%d, %d, %s, %s}," % (unit.id, count,
                                               cgen.c_string(unit.name.encode("latin-1")), device))
        self.line("    {65535, 0, nullptr, nullptr},  // sentinel")
        self.line("};")
        self.line("const uint16_t UnitConfigArrayEntries = %d;" % (len(units) + 1))
        self.line()

    def emit_dynamic(self):
        layout = self.layout
        rows = []
        for device, group in layout.dyn_groups:
            index_name = "DAPIndexInFG_%s_%d" % (device, group.id)
            self.line("static const ST_DAPIndexInFG %s[] = {" % index_name)
            cell = 0
            for function in group.functions:
                for var in function.variables:
                    self.line("    {%d, %d, %d}," % (function.id, var.id, cell))
                    cell += 1
            self.line("    {%d, %d, 0},  // end of the list" % (END_OF_LIST_FUNCTION, END_OF_LIST_DAP))
            self.line("};")
            rows.append("{%d, nullptr, %s, nullptr}" % (group.id, index_name))
        self.emit_dynamic_table("ST_DynFuncGroupArray", "DynFuncGroupArray",
                                "NUMBER_OF_DYN_FUNC_GROUPS", rows)
        rows = ["{%d, %d, nullptr, nullptr}" % (group.id, function.id)
                for _, group, function in layout.dyn_functions]
        self.emit_dynamic_table("ST_DynFuncArray", "DynFuncArray", "NUMBER_OF_DYN_FUNCS", rows)

    def emit_dynamic_table(self, row_type, name, count_name, rows):
        if rows:
            self.line("static %s %sRows[] = {" % (row_type, name))
            for row in rows:
                self.line("    %s," % row)
            self.line("};")
            self.line("%s* const %s = %sRows;" % (row_type, name, name))
        else:
            self.line("%s* const %s = nullptr;" % (row_type, name))
        self.line("const uint16_t %s = %d;" % (count_name, len(rows)))
        self.line()


def emit_source(layout):
    return SourceWriter(layout).write()
