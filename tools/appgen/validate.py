"""Checks an application model against what the variable manager relies on.

Every broken rule becomes an Error naming the source file, the data-access
point and the rule. While checking, the variables get their resolved type and
the bytes of their default, step and limits (raw_default, raw_step, raw_min,
raw_max), which the emitters use.
"""

import vmtypes

# Rule names, as printed and as the bad fixtures are named.
IDS = "ids-sorted-unique"
UNIT_TABLE = "unit-table"
PROP_INDEX = "property-index-range"
RAM_RECORD = "ram-record"
VALUE_CELL = "value-cell"
VALUE_SIZE = "value-size"
DEFAULT_LIMITS = "default-limits"
LIST_VALUES = "list-values"
PERSISTENCE = "persistence-slots"
TEXTS = "texts"
SET_LENGTH = "set-length"
PASSWORD_LEVEL = "password-level"
ICON_TYPE = "icon-type"

SENTINEL_UNIT = 65535
MAX_PROPERTY_ROWS = 1 << 12  # indexes are 12-bit fields of the variable row
PERSISTENCE_AREA = 0x1800  # bytes of the storage area holding the image
PERSISTENCE_HEADER = 64
TEXT_BUFFER = 50  # names, set entries and unit texts fit a 50-byte buffer
MAX_LEVEL = 7
PASSWORD_READ_LEVEL = 7
LIST_VALUE_LIMIT = 32  # list limits are 32-bit masks
ADJUSTABLE_MASK = 0x7F
EX_RECORD_BITS = 0x70  # unit text, decimals, name need the larger RAM record
MAX_DECIMALS = 15
MAX_ICON_TYPE = 7  # three bits of the type byte


class Error:
    def __init__(self, file, where, rule, detail):
        self.file = file
        self.where = where  # (unit, group, function, variable), None = "-"
        self.rule = rule
        self.detail = detail

    def line(self):
        where = ",".join("-" if part is None else str(part) for part in self.where)
        return "appgen: error: %s: (%s): %s" % (self.file, where, self.rule)


class Checker:
    def __init__(self, app):
        self.app = app
        self.errors = []
        self.text_ids = {}
        self.key_ids = {}

    def fail(self, file, where, rule, detail):
        self.errors.append(Error(file, where, rule, detail))

    # -- addressing -------------------------------------------------------

    def unit_of(self, device):
        for unit in sorted(self.app.units, key=lambda u: u.id):
            if unit.device == device:
                return unit.id
        return None

    def where(self, device, group=None, function=None, var=None):
        return (self.unit_of(device),
                None if group is None else group.id,
                None if function is None else function.id,
                None if var is None else var.id)

    # -- the walk ---------------------------------------------------------

    def run(self):
        self.check_units()
        self.index_texts()
        for device in sorted(self.app.groups):
            self.check_device(device)
        self.check_persistence()
        self.check_texts()
        return self.errors

    def local(self, device):
        return self.app.devices.get(device) == self.app.device_type

    def check_units(self):
        app = self.app
        seen = set()
        for unit in app.units:
            where = (unit.id, None, None, None)
            if not isinstance(unit.id, int) or not 0 <= unit.id < SENTINEL_UNIT:
                self.fail(unit.file, where, UNIT_TABLE, "unit id out of range")
                continue
            if unit.id in seen:
                self.fail(unit.file, where, IDS, "unit %d twice" % unit.id)
            seen.add(unit.id)
            if unit.device not in app.devices:
                self.fail(unit.file, where, UNIT_TABLE, "unknown device %r" % unit.device)
                continue
            dtype = app.devices[unit.device]
            if unit.id == 0 and dtype != app.device_type:
                self.fail(unit.file, where, UNIT_TABLE, "unit 0 must be the panel's own device")
            if unit.id != 0 and unit.id >> 6 != dtype:
                self.fail(unit.file, where, UNIT_TABLE,
                          "unit id %d is not of device type %d" % (unit.id, dtype))
            if len(unit.name) >= TEXT_BUFFER:
                self.fail(unit.file, where, TEXTS, "unit name too long")
        for row in app.resource_config:
            if not (isinstance(row, tuple) and len(row) == 2
                    and all(isinstance(v, int) and 0 <= v <= 0xFF for v in row)):
                self.fail(app.app_file, (None, None, None, None), UNIT_TABLE,
                          "resource configuration row %r is not two bytes" % (row,))
        if 0 not in seen:
            file = app.units[0].file if app.units else app.app_file
            self.fail(file, (None, None, None, None), UNIT_TABLE, "no unit 0")

    def check_device(self, device):
        groups = self.app.groups[device]
        self.check_ids(groups, 255, lambda g: (self.where(device, g), g.file), "group")
        for group in groups:
            self.check_ids(group.functions, 255,
                           lambda f: (self.where(device, group, f), f.file), "function")
            for function in group.functions:
                self.check_ids(function.variables, 65535,
                               lambda v: (self.where(device, group, function, v), v.file),
                               "variable")
                dynamic = group.dynamic or function.dynamic
                for var in function.variables:
                    self.check_var(device, group, function, var, dynamic)
                for dg in function.display_groups:
                    self.use_text(dg.title, function.file, self.where(device, group, function),
                                  name=True)
                    ids = {v.id for v in function.variables}
                    missing = [v for v in dg.variables if v not in ids]
                    if missing:
                        self.fail(function.file, self.where(device, group, function), IDS,
                                  "display group %d names unknown variables %s" % (dg.id, missing))
            if group.name is not None:
                self.use_text(group.name, group.file, self.where(device, group), name=True)
            for function in group.functions:
                self.use_text(function.name, function.file, self.where(device, group, function),
                              name=True)

    def check_ids(self, items, limit, locate, what):
        seen = set()
        for item in items:
            where, file = locate(item)
            if not isinstance(item.id, int) or not 0 <= item.id <= limit:
                self.fail(file, where, IDS, "%s id out of range" % what)
            elif item.id in seen:
                self.fail(file, where, IDS, "%s %d twice" % (what, item.id))
            seen.add(item.id)
        items.sort(key=lambda item: item.id if isinstance(item.id, int) else -1)

    # -- one variable -----------------------------------------------------

    def check_var(self, device, group, function, var, dynamic):
        where = self.where(device, group, function, var)
        vtype = vmtypes.lookup(var.type)
        var.vtype = vtype
        if vtype is None or vtype.size == 0:
            self.fail(var.file, where, VALUE_SIZE, "type %r has no value size" % (var.type,))
            return
        local = self.local(device)
        self.check_record(var, where, local, dynamic)
        self.resolve_values(var, vtype, where)
        if var.name is not None:
            self.use_text(var.name, var.file, where, name=True)
        unit_text = var.unit.encode("latin-1", "replace") if isinstance(var.unit, str) else None
        if unit_text is None or len(unit_text) >= TEXT_BUFFER:
            self.fail(var.file, where, TEXTS, "unit text too long")
        else:
            try:
                var.unit.encode("latin-1")
            except UnicodeEncodeError:
                self.fail(var.file, where, TEXTS, "unit text not ISO-8859-1")
        if not isinstance(var.icon, int) or not 0 <= var.icon <= MAX_ICON_TYPE:
            self.fail(var.file, where, ICON_TYPE,
                      "icon type %r is not 0-%d" % (var.icon, MAX_ICON_TYPE))
        if var.password and var.read != PASSWORD_READ_LEVEL:
            self.fail(var.file, where, PASSWORD_LEVEL, "password readable below level 7")
        self.check_set(var, vtype, where)

    def check_record(self, var, where, local, dynamic):
        var.has_cell = local and not dynamic and var.cell
        var.has_ram = local and var.adjustable != 0 and var.ram
        if not isinstance(var.adjustable, int) or not 0 <= var.adjustable <= ADJUSTABLE_MASK:
            self.fail(var.file, where, RAM_RECORD, "bad adjustable mask")
            return
        if local and var.adjustable and not var.has_ram and not var.waive:
            self.fail(var.file, where, RAM_RECORD, "adjustable properties without RAM record")
        if local and not dynamic and not var.has_cell and not var.waive:
            self.fail(var.file, where, VALUE_CELL, "local variable without value cell")
        if var.waive and not self.app.fixture:
            self.fail(var.file, where, VALUE_CELL, "waiver only allowed in fixtures")
        var.ex_record = bool(var.adjustable & EX_RECORD_BITS)
        for level in (var.read, var.write):
            if not isinstance(level, int) or not 0 <= level <= MAX_LEVEL:
                self.fail(var.file, where, DEFAULT_LIMITS, "access level out of range")
        if not isinstance(var.decimals, int) or not 0 <= var.decimals <= MAX_DECIMALS:
            self.fail(var.file, where, DEFAULT_LIMITS, "decimals out of range")

    def resolve_values(self, var, vtype, where):
        var.raw_default = self.pack(var, vtype, self.default_of(var, vtype), False, where, "default")
        var.raw_step = None
        if var.step is not None:
            var.raw_step = self.pack(var, vtype, var.step, False, where, "step")
        elif vtype.is_number:
            var.raw_step = self.pack(var, vtype, 1, False, where, "step")
        var.raw_min = None if var.min is None else self.pack(var, vtype, var.min, True, where, "min")
        var.raw_max = None if var.max is None else self.pack(var, vtype, var.max, True, where, "max")
        var.default_is_marker = (var.raw_default is not None
                                 and vmtypes.is_invalid_marker(vtype, var.raw_default))
        if var.raw_default is None:
            return
        if vtype.name == "VMT_LIST":
            self.check_list(var, vtype, where)
            return
        if vtype.is_number and not var.default_is_marker:
            value = vmtypes.unpack_number(vtype, var.raw_default)
            low = None if var.raw_min is None else vmtypes.unpack_number(vtype, var.raw_min, True)
            high = None if var.raw_max is None else vmtypes.unpack_number(vtype, var.raw_max, True)
            if low is not None and high is not None and not low <= value <= high:
                self.fail(var.file, where, DEFAULT_LIMITS,
                          "default %d outside %d..%d" % (value, low, high))

    def check_list(self, var, vtype, where):
        value = var.raw_default[0]
        if not var.default_is_marker and value >= LIST_VALUE_LIMIT:
            self.fail(var.file, where, LIST_VALUES, "list value %d not below 32" % value)
        # The masks may start narrower than the default: the UI publishes the
        # language and skin choices into them at start.

    def default_of(self, var, vtype):
        if var.default is not None:
            return var.default
        if vtype.name == "VMT_STRING":
            return ""
        if vtype.name == "VMT_REPORT_ENTRY":
            return vmtypes.EMPTY_REPORT_ENTRY
        if vtype.name == "VMT_REPORT":
            return vmtypes.EMPTY_REPORT_ENTRY * vmtypes.REPORT_ENTRIES
        if vtype.is_number:
            return 0
        return bytes(vtype.size)

    def pack(self, var, vtype, value, as_property, where, what):
        try:
            return vmtypes.pack_value(vtype, value, as_property)
        except (ValueError, UnicodeEncodeError) as exc:
            self.fail(var.file, where, DEFAULT_LIMITS, "%s: %s" % (what, exc))
            return None

    def check_set(self, var, vtype, where):
        if var.set is None:
            if vtype.name in ("VMT_LIST", "VMT_LIST255"):
                self.fail(var.file, where, TEXTS, "list variable without set")
            return
        if var.set not in self.app.sets:
            self.fail(var.file, where, TEXTS, "set %r does not exist" % (var.set,))
            return
        length = len(self.app.sets[var.set])
        values = []
        if var.raw_default is not None and not var.default_is_marker and vtype.is_number:
            values.append(vmtypes.unpack_number(vtype, var.raw_default))
        if vtype.name == "VMT_LIST":
            for raw in (var.raw_min, var.raw_max):
                if raw is not None:
                    mask = vmtypes.unpack_number(vtype, raw, True)
                    values.extend(bit for bit in range(32) if mask >> bit & 1)
        elif var.raw_max is not None and vtype.is_number:
            values.append(vmtypes.unpack_number(vtype, var.raw_max, True))
        if values and max(values) >= length:
            self.fail(var.file, where, SET_LENGTH,
                      "list value %d beyond set %d of %d entries" % (max(values), var.set, length))

    # -- persistence ------------------------------------------------------

    def find_local_var(self, group_id, function_id, var_id):
        unit0 = [u for u in self.app.units if u.id == 0]
        if not unit0:
            return None
        for group in self.app.groups.get(unit0[0].device, []):
            if group.id != group_id:
                continue
            for function in group.functions:
                if function.id != function_id:
                    continue
                for var in function.variables:
                    if var.id == var_id:
                        return var
        return None

    def check_persistence(self):
        app = self.app
        rows = {}
        taken = []
        for row in app.persistence:
            where = (0, row.group, row.function, row.variable)
            key = (row.group, row.function, row.variable)
            var = self.find_local_var(*key)
            if var is None or getattr(var, "vtype", None) is None:
                self.fail(row.file, where, PERSISTENCE, "row for an unknown variable")
                continue
            if not var.persistent:
                self.fail(row.file, where, PERSISTENCE, "row for a variable not persistent")
            if key in rows:
                self.fail(row.file, where, PERSISTENCE, "second row for the variable")
            rows[key] = row
            size = var.vtype.size
            start, end = row.addr, row.addr + size
            if not isinstance(row.addr, int) or row.addr < 0 or \
                    PERSISTENCE_HEADER + end > PERSISTENCE_AREA:
                self.fail(row.file, where, PERSISTENCE, "slot outside the storage area")
                continue
            for other_start, other_end, other in taken:
                if start < other_end and other_start < end:
                    self.fail(row.file, where, PERSISTENCE,
                              "slot overlaps the slot of %s" % (other,))
            taken.append((start, end, key))
        unit0 = [u for u in app.units if u.id == 0]
        if not unit0:
            return
        for group in app.groups.get(unit0[0].device, []):
            for function in group.functions:
                for var in function.variables:
                    if var.persistent and (group.id, function.id, var.id) not in rows:
                        self.fail(var.file, (0, group.id, function.id, var.id), PERSISTENCE,
                                  "persistent variable without row")

    # -- texts ------------------------------------------------------------

    def index_texts(self):
        for text in self.app.texts:
            where = (None, None, None, None)
            if not isinstance(text.id, int) or not 0 <= text.id <= 65535:
                self.fail(text.file, where, TEXTS, "text id out of range")
                continue
            if text.id in self.text_ids:
                self.fail(text.file, where, TEXTS, "text id %d twice" % text.id)
            if text.key in self.key_ids:
                self.fail(text.file, where, TEXTS, "text key %r twice" % text.key)
            self.text_ids[text.id] = text
            self.key_ids[text.key] = text
        self.name_users = {}

    def use_text(self, key, file, where, name=False):
        text = self.key_ids.get(key)
        if text is None:
            self.fail(file, where, TEXTS, "text %r does not exist" % (key,))
            return
        if name:
            self.name_users.setdefault(text.id, (file, where))

    def check_texts(self):
        app = self.app
        for set_id, keys in sorted(app.sets.items()):
            where = (None, None, None, None)
            for key in keys:
                self.use_text(key, app.sets_file, where, name=True)
        for text in app.texts:
            file, where = self.name_users.get(text.id, (text.file, (None,) * 4))
            is_name = text.id in self.name_users
            for lang in app.languages:
                value = text.texts.get(lang, "")
                if value == "" and text.key != "":
                    self.fail(file, where, TEXTS, "text %r has no %s text" % (text.key, lang))
                    continue
                try:
                    raw = value.encode("latin-1")
                except UnicodeEncodeError:
                    self.fail(file, where, TEXTS, "text %r not ISO-8859-1" % text.key)
                    continue
                if is_name and len(raw) >= TEXT_BUFFER:
                    self.fail(file, where, TEXTS, "name %r longer than 49 characters" % text.key)


def check_layout(app, layout):
    """Checks of the laid-out tables: property rows reachable by 12-bit indexes."""
    errors = []
    for what, rows in (("fixed", layout.fixed_rows), ("variable", layout.var_rows)):
        if len(rows) > MAX_PROPERTY_ROWS:
            var = first_var_with_index(app, layout, what, MAX_PROPERTY_ROWS)
            errors.append(Error(var[0], var[1], PROP_INDEX,
                                "%d distinct %s-property rows, at most %d fit" % (
                                    len(rows), what, MAX_PROPERTY_ROWS)))
    return errors


def first_var_with_index(app, layout, what, index):
    for device in layout.devices:
        unit = min((u.id for u in app.units if u.device == device), default=None)
        for group in app.groups[device]:
            for function in group.functions:
                for var in function.variables:
                    value = var.fixed_index if what == "fixed" else var.var_index
                    if value >= index:
                        return var.file, (unit, group.id, function.id, var.id)
    return app.app_file, (None, None, None, None)
