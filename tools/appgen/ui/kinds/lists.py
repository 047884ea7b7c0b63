"""Option record of the list control: a list box over a list source, or the
paged variable list.

Rules: ui-list-rows (rows shown at once, 1-255: the control divides its
height by them), ui-list-type (a known list type with the matching source
options), ui-list-buttons (next and previous name controls of the same
screen or popup), ui-list-var (the paged list's row controls are OBJ_BUTTON
rows or None; one paged list per screen or popup, as the VM helper keeps one
list of variables)."""

import uisource

from . import KindOptions, register

ROWS = "ui-list-rows"
TYPE = "ui-list-type"
BUTTONS = "ui-list-buttons"
VAR = "ui-list-var"

LIST_TYPES = ["LIST_VOID", "LIST_UNIT", "LIST_FG", "LIST_FUNC", "LIST_DG", "LIST_VAR", "LIST_DS"]
SOURCES = {"LIST_VOID": type(None), "LIST_UNIT": uisource.UnitList, "LIST_FG": uisource.FgList,
           "LIST_FUNC": uisource.FuncList, "LIST_DG": uisource.DgList,
           "LIST_VAR": uisource.VarList, "LIST_DS": uisource.DsList}
MAX_ROWS = 255  # shownEntries is a byte
NO_SCREEN_VARIABLE = 65535
WHOLE_FUNCTION = 65535  # the variable id of a DAP that names a whole function
SCREEN_VARIABLE = (0, 80, 5)
PAGES = 0x01
HIDE_HIGH = 0x02


def _type_name(list_type):
    if isinstance(list_type, int) and not isinstance(list_type, bool) and \
            0 <= list_type < len(LIST_TYPES):
        return LIST_TYPES[list_type]
    return list_type if list_type in LIST_TYPES else None


def _sv_problem(ui, sv, vtype, what):
    if sv is None:
        return None
    var = ui.find_var(SCREEN_VARIABLE + (sv,)) if isinstance(sv, int) else None
    if var is None or var.type != vtype:
        return "%s %r is no (0, 80, 5, id) of %s" % (what, sv, vtype)
    return None


def _function_problems(ui, function):
    """The listed function: a one-element DAP array whose variable id is
    65535 (the whole function), or the function of a source's variable."""
    daps = getattr(function, "daps", None)
    if daps is not None and len(daps) == 1 and daps[0][3] == WHOLE_FUNCTION:
        if not _function_exists(ui, daps[0]):
            return ["function %r does not exist" % (daps[0][:3],)]
        return []
    file, where = ui.at
    ui.check_source(file, where, function, same_type=False)
    return []


def _function_exists(ui, dap):
    unit = next((u for u in ui.app.units if u.id == dap[0]), None)
    groups = [] if unit is None else ui.app.groups.get(unit.device, [])
    return any(group.id == dap[1] and any(f.id == dap[2] for f in group.functions)
               for group in groups)


def _texts(ui, refs):
    return [problem for problem in (ui.text_problem(ref) for ref in refs if ref is not None)
            if problem]


def _source_problems(name, source, ui):
    problems = []
    if name in ("LIST_UNIT", "LIST_FG", "LIST_FUNC", "LIST_DG"):
        problems.append(_sv_problem(ui, source.sv, "VMT_DWORD", "selection"))
    if name == "LIST_UNIT" and not all(isinstance(d, int) and 0 <= d <= 255
                                       for d in source.devices):
        problems.append("device types are 0-255")
    if name == "LIST_DG":
        problems.append(_sv_problem(ui, source.group_sv, "VMT_INT", "display group"))
        problems += _texts(ui, [source.all_text])
    if name == "LIST_DS":
        file, where = ui.at
        ui.check_source(file, where, source.source, same_type=False)
    if name == "LIST_VAR":
        problems.append(_sv_problem(ui, source.sv, "VMT_DWORD", "selection"))
        problems.append(_sv_problem(ui, source.group_sv, "VMT_INT", "display group"))
        if source.function is not None:
            problems += _function_problems(ui, source.function)
        if source.function is None and source.sv is None:
            problems.append("a paged list needs a function or a selection")
        problems += _texts(ui, source.texts)
    else:
        problems += _texts(ui, [getattr(source, "unnamed", None)])
    return [p for p in problems if p]


def _var_problems(options, ui):
    problems = []
    for row in options.source.rows():
        if row is not None and (not isinstance(row, uisource.Widget) or row.kind != "OBJ_BUTTON"):
            problems.append((VAR, "row control %r is no OBJ_BUTTON row" % (row,)))
        elif row is not None and row.options is not None:
            problems += kinds_button().check(row.options, ui)
    paged = [w for w in ui.owner.widgets if w.kind == "OBJ_LIST" and
             isinstance(w.options, uisource.ListOptions) and _type_name(w.options.list_type)
             == "LIST_VAR"]
    if len(paged) > 1 and paged[0].options is not options:
        problems.append((VAR, "a second paged variable list; one per screen or popup"))
    return problems


def kinds_button():
    from . import REGISTRY
    return REGISTRY["OBJ_BUTTON"]


def _check(options, ui):
    if not isinstance(options, uisource.ListOptions):
        return ["OBJ_LIST takes a ListOptions"]
    problems = []
    if not isinstance(options.rows, int) or not 1 <= options.rows <= MAX_ROWS:
        problems.append((ROWS, "shows %r rows; 1-%d" % (options.rows, MAX_ROWS)))
    name = _type_name(options.list_type)
    if name is None:
        return problems + [(TYPE, "list type %r is none of %s (0-6)"
                            % (options.list_type, ", ".join(LIST_TYPES)))]
    if not isinstance(options.source, SOURCES[name]) or (
            name == "LIST_FG" and isinstance(options.source, uisource.FuncList)):
        return problems + [(TYPE, "%s takes %s options" % (name, SOURCES[name].__name__))]
    ids = {w.id for w in ui.owner.widgets}
    for what, ref in (("next", options.next), ("previous", options.previous)):
        if ref != 0 and ref not in ids:
            problems.append((BUTTONS, "%s button %r is no control of this screen or popup"
                             % (what, ref)))
    if name != "LIST_VOID":
        problems += [(TYPE, p) for p in _source_problems(name, options.source, ui)]
    if name == "LIST_VAR":
        problems += _var_problems(options, ui)
    return problems


def _sv(value):
    return NO_SCREEN_VARIABLE if value is None else value


def _text(unit, ref):
    return 0 if ref is None else (ref if isinstance(ref, int) else unit.text_ids[ref])


def _row(unit, widget):
    # Imported here: the emitter imports this registry.
    from ui.emit import row_init

    if widget is None:
        return "nullptr"
    data = "nullptr" if widget.options is None else kinds_button().emit(widget.options, unit)
    return unit.array("sQorWidget", "listRows", [row_init(widget, data, 0, "nullptr")])


def _source_data(name, source, unit):
    from ui import records

    if name == "LIST_UNIT":
        devices = unit.array("uint8_t", "devFilter", [str(d) for d in source.devices]) \
            if source.devices else "nullptr"
        return unit.value("sUnitListOptions", "unitList", "{%d, %d, %s, %d}" % (
            source.sv, len(source.devices), devices, _text(unit, source.unnamed)))
    if name in ("LIST_FG", "LIST_FUNC"):
        ctype = "sFgListOptions" if name == "LIST_FG" else "sFuncListOptions"
        return unit.value(ctype, "fgList", "{%d, %d}" % (source.sv, _text(unit, source.unnamed)))
    if name == "LIST_DG":
        return unit.value("sDgListOptions", "dgList", "{%d, %d, %d, %d}" % (
            source.sv, source.group_sv, _text(unit, source.all_text),
            _text(unit, source.unnamed)))
    if name == "LIST_DS":
        return unit.value("sDsListOptions", "dsList",
                          "{&%s}" % records.source(unit, source.source))
    function = "nullptr" if source.function is None else \
        "&" + records.source(unit, source.function)
    flags = (PAGES if source.pages else 0) | (HIDE_HIGH if source.hide_high else 0)
    rows = [_row(unit, row) for row in source.rows()]
    texts = ", ".join(str(_text(unit, ref)) for ref in source.texts)
    init = "{%s, %d, %d, %s, 0x%02X, %s, %s, {%s}, {%s}, {%s}, {%s}, {%s}, {%s}, {%s}}" % (
        function, _sv(source.sv), _sv(source.group_sv), texts, flags, rows[0], rows[1],
        ", ".join(rows[2:5]), rows[5], rows[6], ", ".join(rows[7:9]), rows[9], rows[10],
        rows[11])
    return unit.value("sVarListOptions", "varList", init)


def _emit(options, unit):
    name = _type_name(options.list_type)
    if name == "LIST_VOID":
        unnamed = getattr(options, "unnamed", None)
        data = "nullptr" if unnamed is None else \
            "&" + unit.value("uint16_t", "unnamedText", str(_text(unit, unnamed)))
    else:
        data = "&" + _source_data(name, options.source, unit)
    return "&" + unit.value("sListOptions", "listOptions", "{%d, %s, %d, %d, %d, %s}" % (
        options.rows, name, options.frame, options.next, options.previous, data))


register(KindOptions("OBJ_LIST", "sListOptions", _check, _emit, "vmVarListFactory.h"))
