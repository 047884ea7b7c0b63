"""Building blocks of the application sources (app/vm/*.py).

A source module lists its function groups in GROUPS, and may add composed
texts in TEXTS. The loader fills in each item's source file.
"""


class Code:
    """Placeholder for an installation code read from the build settings."""

    def __init__(self, number):
        self.number = number

    def __repr__(self):
        return "Code(%d)" % self.number


class Text:
    """A composed text: id, key and one text per language code."""

    def __init__(self, id, key, **texts):
        self.id = id
        self.key = key
        self.texts = texts
        self.file = None


class Unit:
    def __init__(self, id, name, device):
        self.id = id
        self.name = name
        self.device = device
        self.file = None


class DisplayGroup:
    def __init__(self, id, title, variables):
        self.id = id
        self.title = title
        self.variables = list(variables)


class Var:
    """One variable.

    type: a VMT_ name; name: text key; default/min/max/step in the type's
    own form (numbers, texts, bytes); min/max of a VMT_LIST are bit masks;
    adjustable: mask of the properties adjustable at run time; fixed: the
    default is given by the panel's definition rather than authored here;
    added: the variable is an addition of this application; password: the
    value is a password (readable at the highest level only); persist_added:
    the variable is of the base build but its stored slot is an addition of
    this application (it counts as not persistent in the base shape);
    changed: what this application changed of a base variable (reported);
    cell=False and ram=False leave out the value cell or the RAM property record, which only
    a fixture may do, and only with waive=True.
    """

    def __init__(self, id, type, name=None, *, default=None, min=None, max=None,
                 step=None, decimals=0, unit="", set=None, persistent=False,
                 read=0, write=0, active=True, adjustable=0, added=False,
                 fixed=False, waive=False, password=False, icon=0, cell=True,
                 ram=True, persist_added=False, changed=None):
        self.id = id
        self.type = type
        self.name = name
        self.default = default
        self.min = min
        self.max = max
        self.step = step
        self.decimals = decimals
        self.unit = unit
        self.set = set
        self.persistent = persistent
        self.read = read
        self.write = write
        self.active = active
        self.adjustable = adjustable
        self.added = added
        self.fixed = fixed
        self.waive = waive
        self.password = password
        self.icon = icon
        self.cell = cell
        self.ram = ram
        self.persist_added = persist_added
        self.changed = changed
        self.file = None


class Function:
    def __init__(self, id, name, variables, *, display_groups=(), dynamic=False,
                 added=False):
        self.id = id
        self.name = name
        self.variables = list(variables)
        self.display_groups = list(display_groups)
        self.dynamic = dynamic
        self.added = added
        self.file = None


class Group:
    def __init__(self, id, name, functions, *, device="MMI", dynamic=False, added=False):
        self.id = id
        self.name = name
        self.functions = list(functions)
        self.device = device
        self.dynamic = dynamic
        self.added = added
        self.file = None


class Persist:
    """One persistence row: the variable and its slot offset behind the header."""

    def __init__(self, group, function, variable, addr):
        self.group = group
        self.function = function
        self.variable = variable
        self.addr = addr
        self.file = None


class Event:
    """One event of a category: id and the text key of its name."""

    def __init__(self, id, name):
        self.id = id
        self.name = name


class EventCategory:
    """An event category (alarm class): id, level, name key and its events."""

    def __init__(self, id, level, name, events):
        self.id = id
        self.level = level
        self.name = name
        self.events = list(events)


class EventDefinition:
    """The event categories of the units of one device."""

    def __init__(self, device, categories):
        self.device = device
        self.categories = list(categories)
        self.file = None


class LdInitEntry:
    """Variable (group, function, variable) takes its initial text from entry
    index of the list variable (0, 85, 3, ldinit_var)."""

    def __init__(self, group, function, variable, ldinit_var, index):
        self.group = group
        self.function = function
        self.variable = variable
        self.ldinit_var = ldinit_var
        self.index = index


class LdInit:
    """The initial-text entries of the units of one device."""

    def __init__(self, device, entries):
        self.device = device
        self.entries = list(entries)
        self.file = None


class Link:
    """Units of a device type contribute the functions of one function group."""

    def __init__(self, device_type, group):
        self.device_type = device_type
        self.group = group


class ListFilter:
    """An entry of a filter list is active by the first byte of one variable
    of its function compared with value."""

    def __init__(self, variable, value):
        self.variable = variable
        self.value = value


class ListTemplate:
    """One list the list task keeps (a source module lists them in
    LIST_TEMPLATES): flags bit 0 local unit only, bits 1-2 filter mode (2
    active when equal, 4 active when different), bit 3 feeds the alarm-status
    filter; links in order; capacity in entries; the filter of a filter list."""

    def __init__(self, id, flags, links, capacity, filter=None):
        self.id = id
        self.flags = flags
        self.links = list(links)
        self.capacity = capacity
        self.filter = filter
        self.file = None


class MbRow:
    """One row of the Modbus master's map: the first register or bit, the
    number of elements, the kind ("number", "string", "time", "date"), the
    word or bit order ("normal", "inverse"), the text encoding of a string
    row ("ASCII_1BPR", "ASCII_2BPR", "UTF8_1BPR", "UTF8_2BPR") and the
    variable id in the slave's function."""

    def __init__(self, address, var, elements=1, kind="number", order="normal",
                 encoding=None):
        self.address = address
        self.var = var
        self.elements = elements
        self.kind = kind
        self.order = order
        self.encoding = encoding


class MbSlave:
    """A remote slave of the master: the function (group, function) of the
    panel that holds its values, and its four row tables."""

    def __init__(self, group, function, coils=(), discrete=(), inputs=(), holding=(),
                 device=14):
        self.group = group
        self.function = function
        self.coils = list(coils)
        self.discrete = list(discrete)
        self.inputs = list(inputs)
        self.holding = list(holding)
        self.device = device  # names the generated tables


class MbInterface:
    """The master configuration of one serial interface."""

    def __init__(self, number, slaves):
        self.number = number
        self.slaves = list(slaves)
