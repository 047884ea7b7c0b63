"""Arguments of the value actions: sVMValInfo, sVMPropInfo, sCalcVMInfo,
sInputUserlevelInfo, a plain data source and the writable day number of
CA_GETACTDATE."""

import uisource
import vmtypes
from ui import records
from ui.validate import value_problem

from . import ActionArg, register

LIST_TARGET = 0x08
CONTROL_SOURCE = 0x10
ALL_FLAGS = 0x1F
MAX_PROP = 14
# Property ids: the value, Type .. Persistent, the limits, Active .. DAPName.
PROP_VALUE, PROP_STEP, PROP_DEFAULT, PROP_TEXT = 0, 4, 5, 6
PROP_MIN, PROP_MAX, PROP_UNIT, PROP_NAME = 8, 9, 13, 14
BYTE_PROPS = (2, 3, 7, 10, 11, 12)
OPERATIONS = ["ADD", "SUB", "MUL", "DIV", "OR", "AND"]
SRC_VARIABLE, SRC_CONSTANT = 0, 1
DAY_NUMBER_TYPES = ("VMT_WORD", "VMT_UINT")


def _is_source(value):
    return isinstance(value, (uisource.DapArray, uisource.VmList))


def _source_type(source, checker):
    """The type of the source's variables, or None (the checker reported why)."""
    file, where = checker.at
    return checker.check_source(file, where, source)


def _prop_type(vtype, prop):
    """The value type of a property, as the panel maps it (None: no number)."""
    if prop in (PROP_VALUE, PROP_STEP, PROP_DEFAULT):
        return vtype
    if prop in BYTE_PROPS:
        return vmtypes.lookup("VMT_USINT")
    if prop == PROP_TEXT:
        return vmtypes.lookup("VMT_UINT")
    if prop in (PROP_MIN, PROP_MAX):
        return vmtypes.lookup("VMT_UDINT") if vtype.name == "VMT_LIST" else vtype
    return None


def _flags_problem(flags, allowed):
    if not isinstance(flags, int) or isinstance(flags, bool) or flags & ~allowed:
        return ["flags %r: bits 0x%02X allowed" % (flags, allowed)]
    return []


def _val_arg(arg, name):
    if not isinstance(arg, uisource.VmVal):
        return None, ["%s expects VmVal, not %r" % (name, arg)]
    if not _is_source(arg.target):
        return None, ["the target is no data source"]
    return arg, []


def _check_step(arg, checker):
    arg, problems = _val_arg(arg, "stepping")
    if problems:
        return problems
    problems = _flags_problem(arg.flags, ALL_FLAGS & ~(LIST_TARGET | CONTROL_SOURCE))
    if arg.value is not None:
        problems.append("stepping takes no value")
    _source_type(arg.target, checker)
    return problems


def _check_set(arg, checker):
    arg, problems = _val_arg(arg, "CA_SETVMVAL")
    if problems:
        return problems
    problems = _flags_problem(arg.flags, ALL_FLAGS & ~CONTROL_SOURCE)
    vtype = _source_type(arg.target, checker)
    if vtype is None:
        return problems
    arg.vtype = vtype  # the constant's type, for the emitter
    if isinstance(arg.value, uisource.DayCell):
        if vtype.name not in DAY_NUMBER_TYPES:
            problems.append("a day number goes to VMT_WORD or VMT_UINT, not %s" % vtype.name)
    elif arg.value is None:
        problems.append("a value is needed")
    else:
        problem = value_problem(vtype, arg.value)
        if problem:
            problems.append(problem)
    return problems


def _check_copy(arg, checker):
    arg, problems = _val_arg(arg, "CA_COPYVMVAL")
    if problems:
        return problems
    problems = _flags_problem(arg.flags, ALL_FLAGS & ~LIST_TARGET)
    _source_type(arg.target, checker)
    if arg.flags & CONTROL_SOURCE:
        if not isinstance(arg.value, int) or not 0 <= arg.value <= 0xFFFF:
            problems.append("a control id is needed, not %r" % (arg.value,))
    elif _is_source(arg.value):
        _source_type(arg.value, checker)
    else:
        problems.append("the source is no data source")
    return problems


def _check_plain(arg, checker):
    if not _is_source(arg):
        return ["a data source is needed, not %r" % (arg,)]
    _source_type(arg, checker)
    return []


def _prop_arg(arg):
    if not isinstance(arg, uisource.VmProp):
        return ["VmProp expected, not %r" % (arg,)]
    problems = []
    if not _is_source(arg.target):
        problems.append("the target is no data source")
    for what, prop in (("property", arg.prop), ("source property", arg.source_prop)):
        if not isinstance(prop, int) or not 0 <= prop <= MAX_PROP:
            problems.append("%s %r: 0..%d" % (what, prop, MAX_PROP))
    return problems


def _check_prop_value(arg, checker, required):
    problems = _prop_arg(arg)
    if problems:
        return problems
    vtype = _source_type(arg.target, checker)
    if vtype is None:
        return problems
    ptype = _prop_type(vtype, arg.prop)
    arg.vtype = ptype
    if arg.value is None:
        return ["a value is needed"] if required else []
    if arg.prop in (PROP_UNIT, PROP_NAME):
        arg.vtype = vmtypes.lookup("VMT_STRING")
    elif ptype is None:
        return ["property %d takes no value" % arg.prop]
    problem = value_problem(arg.vtype, arg.value)
    return [problem] if problem else []


def _check_step_info(arg, checker):
    return _check_prop_value(arg, checker, required=False)


def _check_set_info(arg, checker):
    return _check_prop_value(arg, checker, required=True)


def _check_copy_info(arg, checker):
    problems = _prop_arg(arg)
    if problems:
        return problems
    _source_type(arg.target, checker)
    if not _is_source(arg.value):
        return ["the source is no data source"]
    _source_type(arg.value, checker)
    return []


def _check_calc(arg, checker):
    if not isinstance(arg, uisource.Calc):
        return ["Calc expected, not %r" % (arg,)]
    problems = []
    if arg.operation not in OPERATIONS:
        problems.append("operation %r: one of %s" % (arg.operation, ", ".join(OPERATIONS)))
    if not _is_source(arg.target):
        return problems + ["the target is no data source"]
    vtype = _source_type(arg.target, checker)
    arg.vtype = vtype
    if (arg.source is None) == (arg.constant is None):
        problems.append("a source or a constant is needed")
    elif arg.source is not None:
        if not _is_source(arg.source):
            problems.append("the source is no data source")
        else:
            _source_type(arg.source, checker)
    elif vtype is not None:
        problem = value_problem(vtype, arg.constant)
        if problem:
            problems.append(problem)
    return problems


def _check_login(arg, checker):
    if not isinstance(arg, uisource.UserLevelPw):
        return ["UserLevelPw expected, not %r" % (arg,)]
    problems = []
    problem = checker.text_problem(arg.title)
    if problem:
        problems.append("title: %s" % problem)
    else:
        arg.title_id = arg.title if isinstance(arg.title, int) else checker.texts[arg.title].id
    if checker.find_var(arg.target) is None:
        problems.append("DAP %s does not exist" % (arg.target,))
    return problems


def _check_day(arg, checker):
    return [] if isinstance(arg, uisource.DayCell) else ["a DayCell is needed, not %r" % (arg,)]


# -- emitters -----------------------------------------------------------------


def _day_cell(unit, cell):
    """The writable cell of a DayCell, emitted once per unit."""
    cells = unit.__dict__.setdefault("day_cells", {})
    if id(cell) not in cells:
        cells[id(cell)] = unit.cell("uint16_t", "dayNumber", "0")
    return "&" + cells[id(cell)]


def _emit_val(arg, unit):
    target = "&" + records.source(unit, arg.target)
    if arg.value is None:
        value = "nullptr"
    elif isinstance(arg.value, uisource.DayCell):
        value = _day_cell(unit, arg.value)
    elif _is_source(arg.value):
        value = "&" + records.source(unit, arg.value)
    elif arg.flags & CONTROL_SOURCE:
        value = unit.int_arg(arg.value)
    else:
        value = records.typed_value(unit, arg.value, arg.vtype, "setValue")
    return "&" + unit.value("sVMValInfo", "vmVal", "{%s, %s, %d}" % (target, value, arg.flags))


def _emit_plain(arg, unit):
    return "&" + records.source(unit, arg)


def _emit_prop(arg, unit):
    target = "&" + records.source(unit, arg.target)
    if arg.value is None:
        value = "nullptr"
    elif _is_source(arg.value):
        value = "&" + records.source(unit, arg.value)
    else:
        value = records.typed_value(unit, arg.value, arg.vtype, "propValue")
    return "&" + unit.value("sVMPropInfo", "vmProp", "{%s, %s, %d, %d}" % (
        target, value, arg.prop, arg.source_prop))


def _emit_calc(arg, unit):
    target = "&" + records.source(unit, arg.target)
    if arg.source is not None:
        kind, source = SRC_VARIABLE, "{.dap = &%s}" % records.source(unit, arg.source)
    else:
        kind = SRC_CONSTANT
        source = "{.value = %s}" % records.typed_value(unit, arg.constant, arg.vtype, "calcValue")
    return "&" + unit.value("sCalcVMInfo", "calc", "{%d, %d, %s, %s}" % (
        OPERATIONS.index(arg.operation), kind, target, source))


def _emit_login(arg, unit):
    dap = unit.value("tDAP", "levelDap", "{%d, %d, %d, %d}" % arg.target)
    return "&" + unit.value("sInputUserlevelInfo", "login", "{%d, &%s}" % (arg.title_id, dap))


def _emit_day(arg, unit):
    return _day_cell(unit, arg)


for _code in ("CA_INCVMVAL", "CA_DECVMVAL"):
    register(ActionArg(_code, _check_step, _emit_val))
register(ActionArg("CA_SETVMVAL", _check_set, _emit_val))
register(ActionArg("CA_COPYVMVAL", _check_copy, _emit_val))
for _code in ("CA_INPUTVMVAL", "CA_SETVMDEFAULT", "CA_VMHELP"):
    register(ActionArg(_code, _check_plain, _emit_plain))
for _code in ("CA_INCVMINFO", "CA_DECVMINFO"):
    register(ActionArg(_code, _check_step_info, _emit_prop))
register(ActionArg("CA_SETVMINFO", _check_set_info, _emit_prop))
register(ActionArg("CA_COPYVMINFO", _check_copy_info, _emit_prop))
register(ActionArg("CA_CALCVMVAL", _check_calc, _emit_calc))
register(ActionArg("CA_INPUTUSERLEVELPW", _check_login, _emit_login))
register(ActionArg("CA_GETACTDATE", _check_day, _emit_day))
