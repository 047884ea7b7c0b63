"""Arguments of the screen-variable actions and of the application's
actions: sInputScreenVarInfo, sSetSvInfo, sGeoPosInfo, and none for the
time input and the alarm overview."""

import uisource
from ui import records

from . import ActionArg, register

SV_GROUP, SV_FUNCTION = 80, 5
MAX_MODE = 4
CHECKBOX_MODES = (2, 3, 4)
FLAG_BITS = 0x07
FULL_TYPES = ("VMT_DWORD", "VMT_UDINT")
NEEDED_TYPES = {1: FULL_TYPES, 2: FULL_TYPES, 3: ("VMT_INT",)}


def _is_source(value):
    return isinstance(value, (uisource.DapArray, uisource.VmList))


def _sv_type(checker, sv):
    """The VMT_ name of the screen variable sv, or None."""
    for group in checker.app.groups.get("MMI", []):
        if group.id != SV_GROUP:
            continue
        for function in group.functions:
            if function.id != SV_FUNCTION:
                continue
            for var in function.variables:
                if var.id == sv:
                    return var.type
    return None


def _check_source(checker, source):
    file, where = checker.at
    checker.check_source(file, where, source)


def _text_ids(checker, arg, names):
    problems = []
    for name in names:
        ref = getattr(arg, name)
        if ref == 0:
            continue
        problem = checker.text_problem(ref)
        if problem:
            problems.append(problem)
        else:
            text = checker.text_ids[ref] if isinstance(ref, int) else checker.texts[ref]
            setattr(arg, name + "_id", text.id)  # for the emitter
    return problems


def _check_step(arg, checker):
    if not isinstance(arg, uisource.InputScreenVar):
        return ["InputScreenVar expected, not %r" % (arg,)]
    problems = []
    if _sv_type(checker, arg.sv) is None:
        problems.append("screen variable %r does not exist" % (arg.sv,))
    if not isinstance(arg.flags, int) or arg.flags & ~FLAG_BITS:
        problems.append("flags %r: bits 0x%02X allowed" % (arg.flags, FLAG_BITS))
    return problems


def _check_input(arg, checker):
    problems = _check_step(arg, checker)
    if problems:
        return problems
    if not _is_source(arg.source):
        return ["the choices are no data source"]
    if arg.mode not in range(MAX_MODE + 1):
        problems.append("mode %r: 0-%d" % (arg.mode, MAX_MODE))
    if arg.mode in CHECKBOX_MODES and not _is_source(arg.checkbox):
        problems.append("mode %d needs the check box's data source" % arg.mode)
    problems += _text_ids(checker, arg, ("title", "text"))
    if not problems:
        _check_source(checker, arg.source)
        if arg.checkbox is not None:
            _check_source(checker, arg.checkbox)
    return problems


def _check_setsv(arg, checker):
    if not isinstance(arg, uisource.SetSv):
        return ["SetSv expected, not %r" % (arg,)]
    needed = NEEDED_TYPES.get(arg.type)
    if needed is None:
        return ["type %r: 1, 2 or 3" % (arg.type,)]
    if _sv_type(checker, arg.sv) not in needed:
        return ["screen variable %r is not %s" % (arg.sv, " or ".join(needed))]
    if arg.type == 1:
        if not _is_source(arg.data):
            return ["type 1 needs a data source"]
        _check_source(checker, arg.data)
    elif not isinstance(arg.data, int) or not 0 <= arg.data <= 0xFFFF:
        return ["data %r: an entry index or a screen-variable id" % (arg.data,)]
    return []


def _check_geo(arg, checker):
    if not isinstance(arg, uisource.GeoPos):
        return ["GeoPos expected, not %r" % (arg,)]
    for source in (arg.latitude, arg.longitude, arg.timezone):
        if source is not None:
            _check_source(checker, source)
    return _text_ids(checker, arg, ("title",)) + _check_areas(arg.areas, checker)


# The location dialog's limits in hundredths: latitude, longitude, time zone.
GEO_LIMITS = (("latitude", 9000), ("longitude", 18000), ("timezone", 1400))
MAX_GEO_ITEMS = 255


def _check_areas(areas, checker):
    if len(areas) > MAX_GEO_ITEMS:
        return ["%d areas: at most %d" % (len(areas), MAX_GEO_ITEMS)]
    problems = []
    for number, area in enumerate(areas):
        if not isinstance(area, uisource.GeoArea):
            problems.append("area %d: GeoArea expected, not %r" % (number, area))
            continue
        problems += _text_ids(checker, area, ("text",))
        if len(area.locations) > MAX_GEO_ITEMS:
            problems.append("area %d: at most %d places" % (number, MAX_GEO_ITEMS))
        for place in area.locations:
            if not isinstance(place, uisource.GeoLocation):
                problems.append("area %d: GeoLocation expected, not %r" % (number, place))
                continue
            problems += _text_ids(checker, place, ("text",))
            for name, limit in GEO_LIMITS:
                value = getattr(place, name)
                if not isinstance(value, int) or not -limit <= value <= limit:
                    problems.append("area %d: %s %r outside +-%d" % (number, name, value, limit))
    return problems


def _check_none(arg, checker):
    return [] if arg is None else ["takes no argument"]


# -- emitters -----------------------------------------------------------------


def _source_or_null(unit, source):
    return "nullptr" if source is None else "&" + records.source(unit, source)


def _text_id(arg, name):
    return getattr(arg, name + "_id", 0)


def _emit_input(arg, unit):
    init = "{%s, %d, %d, %d, %d, %d, %s}" % (
        _source_or_null(unit, arg.source), arg.sv, arg.flags, arg.mode,
        _text_id(arg, "title"), _text_id(arg, "text"), _source_or_null(unit, arg.checkbox))
    return "&" + unit.value("sInputScreenVarInfo", "inputSv", init)


def _emit_setsv(arg, unit):
    data = (_source_or_null(unit, arg.data) if arg.type == 1 else unit.int_arg(arg.data))
    return "&" + unit.value("sSetSvInfo", "setSv", "{%d, %d, %d, %s}" % (
        arg.sv, arg.type, arg.list_id, data))


def _emit_areas(areas, unit):
    if not areas:
        return "nullptr"
    rows = []
    for area in areas:
        places = "nullptr"
        if area.locations:
            places = unit.array("sGeoLocation", "geoPlaces", [
                "{%d, %d, %d, %d}" % (_text_id(p, "text"), p.latitude, p.longitude, p.timezone)
                for p in area.locations])
        rows.append("{%d, %d, %s}" % (_text_id(area, "text"), len(area.locations), places))
    return unit.array("sGeoArea", "geoAreas", rows)


def _emit_geo(arg, unit):
    init = "{%s, %s, %s, %d, %d, %s}" % (
        _source_or_null(unit, arg.latitude), _source_or_null(unit, arg.longitude),
        _source_or_null(unit, arg.timezone), _text_id(arg, "title"), len(arg.areas),
        _emit_areas(arg.areas, unit))
    return "&" + unit.value("sGeoPosInfo", "geoPos", init)


def _emit_none(arg, unit):
    return "nullptr"


for _code in ("CA_INCSCREENVAR", "CA_DECSCREENVAR"):
    register(ActionArg(_code, _check_step, _emit_input))
register(ActionArg("CA_INPUTSCREENVAR", _check_input, _emit_input))
register(ActionArg("CA_SETSV", _check_setsv, _emit_setsv))
register(ActionArg("CA_INPUTGEOLOCATION", _check_geo, _emit_geo))
for _code in ("CA_INPUTTIME", "CA_SHOWALARMS"):
    register(ActionArg(_code, _check_none, _emit_none))
