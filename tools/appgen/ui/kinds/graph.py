"""Option record of the graph control."""

import uisource
from ui import records

from . import KindOptions, register

SOURCES = "ui-graph-sources"
GRAPH_TYPE = "ui-graph-type"
SKIN = "ui-graph-skin"
SCREEN_VARIABLES = "ui-graph-screen-variables"
TIME_TYPE = "ui-graph-time-type"
VALUE_TYPE = "ui-graph-value-type"

GRAPH_TYPES = (1, 2, 4)
MAX_POINTS = 255
NO_SV = -1
ADJUSTABLE_LIMITS = 0x01
TIME_TYPES = ("VMT_DWORD", "VMT_UDINT", "VMT_DATE", "VMT_DT", "VMT_TOD", "VMT_WPTIME",
              "VMT_TEMTIME")
UNSUPPORTED_VALUES = ("VMT_LINT", "VMT_ULINT")
MARGINS = 5


def _is_int(value):
    return isinstance(value, int) and not isinstance(value, bool)


def _variables(ui, source):
    """The variables a source can reach, or None when one does not exist."""
    if isinstance(source, uisource.DapArray):
        found = [ui.find_var(tuple(dap)) for dap in source.daps]
        return None if None in found else found
    found = []
    template = next((t for t in ui.app.list_templates if t.id == source.list_id), None)
    if template is None:
        return None
    for function in ui.template_functions(template):
        held = {v.id: v for v in function.variables}
        if any(v not in held for v in source.var_ids):
            return None
        found += [held[v] for v in source.var_ids]
    return found


def _length(source):
    if isinstance(source, uisource.DapArray):
        return len(source.daps)
    if isinstance(source, uisource.VmList):
        return len(source.var_ids)
    return None


def _check_sources(options, ui):
    problems = []
    lengths = [_length(options.time), _length(options.value)]
    if None in lengths:
        return [(SOURCES, "time and value must be data sources")]
    if lengths[0] != lengths[1] or not 1 <= lengths[0] <= MAX_POINTS:
        return [(SOURCES, "time and value sources need the same 1-%d elements, not %d and %d"
                 % (MAX_POINTS, lengths[0], lengths[1]))]
    if options.offset is not None and _length(options.offset) is None:
        problems.append((SOURCES, "offset must be a data source or None"))
    for what, source, allowed, rule in (("time", options.time, TIME_TYPES, TIME_TYPE),
                                         ("value", options.value, None, VALUE_TYPE)):
        variables = _variables(ui, source)
        if variables is None:
            problems.append((SOURCES, "a %s variable does not exist" % what))
            continue
        for var in variables:
            if allowed is not None and var.type not in allowed:
                problems.append((rule, "time variable of type %s" % var.type))
            elif allowed is None and var.type in UNSUPPORTED_VALUES:
                problems.append((rule, "value variable of type %s" % var.type))
    return problems


def _check_screen_variable(ui, name, sv, need_limits):
    if sv == NO_SV:
        return []
    var = ui.find_var((0, 80, 5, sv)) if _is_int(sv) and sv >= 0 else None
    if var is None or var.type != "VMT_INT":
        return [(SCREEN_VARIABLES, "%s %r is neither -1 nor a VMT_INT screen variable"
                 % (name, sv))]
    if need_limits and not (var.adjustable or 0) & ADJUSTABLE_LIMITS:
        return [(SCREEN_VARIABLES, "%s %d has no adjustable limits" % (name, sv))]
    return []


def _check_numbers(options):
    problems = []
    bytes_ = ("offset_mode", "active_dp_mode", "highlight_mode", "var_flags", "draw_flags",
              "scale_flags")
    for name in bytes_:
        if not _is_int(getattr(options, name)) or not 0 <= getattr(options, name) <= 255:
            problems.append("%s %r is not 0-255" % (name, getattr(options, name)))
    if len(options.margins) != MARGINS or not all(
            _is_int(m) and 0 <= m <= 65535 for m in options.margins):
        problems.append("margins must be five numbers 0-65535")
    if len(options.range_factors) != 2 or not all(
            _is_int(f) and 0 <= f <= 100 for f in options.range_factors):
        problems.append("range factors must be two percentages")
    if not _is_int(options.min_range) or not 0 <= options.min_range <= 0xFFFFFFFF:
        problems.append("min_range %r is not a 32-bit number" % (options.min_range,))
    return problems


def _skin_problem(options, ui):
    # Imported here: the checks import this registry.
    from ui.validate import GRAPH_NAMES

    if options.skin not in GRAPH_NAMES:
        return [(SKIN, "skin graph set %r is none of %s" % (options.skin, GRAPH_NAMES))]
    index = GRAPH_NAMES.index(options.skin)
    short = [skin.name for skin in ui.ui.skins if index >= len(skin.graphs)]
    if short:
        return [(SKIN, "graph set %s is beyond the graph types of skin %s"
                 % (options.skin, ", ".join(short)))]
    return []


def _check(options, ui):
    if not isinstance(options, uisource.QorGraph):
        return ["OBJ_QORGRAPH takes a QorGraph"]
    problems = _check_sources(options, ui) + _check_numbers(options)
    if options.graph_type not in GRAPH_TYPES:
        problems.append((GRAPH_TYPE, "graph type %r is not 1, 2 or 4" % (options.graph_type,)))
    problems += _skin_problem(options, ui)
    problems += _check_screen_variable(ui, "scroll_sv", options.scroll_sv, True)
    problems += _check_screen_variable(ui, "num_dp_sv", options.num_dp_sv, False)
    return problems


def _emit(options, unit):
    time = "&" + records.source(unit, options.time)
    value = "&" + records.source(unit, options.value)
    offset = "nullptr" if options.offset is None else "&" + records.source(unit, options.offset)
    fields = [time, value, offset, str(options.offset_mode), str(options.scroll_sv),
              str(options.num_dp_sv), str(options.graph_type), "GRAPH_" + options.skin,
              str(options.active_dp_mode), str(options.highlight_mode), str(options.var_flags),
              "0x%02X" % options.draw_flags, "0x%02X" % options.scale_flags]
    fields += [str(m) for m in options.margins] + [str(f) for f in options.range_factors]
    fields.append("%du" % options.min_range)
    return "&" + unit.value("sQorGraphOptions", "graph", "{%s}" % ", ".join(fields))


register(KindOptions("OBJ_QORGRAPH", "sQorGraphOptions", _check, _emit, "qorGraphFactory.h"))
