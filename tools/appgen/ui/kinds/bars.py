"""Option records of the bar, gauge and slider controls."""

import uisource
from ui import records

from . import KindOptions, register

# Rules of the checks below (a problem without rule is ui-kind).
BAR_FLAGS = "ui-bar-flags"
VALUE_LIMITS = "ui-value-limits"
SLIDER_THUMB = "ui-slider-thumb"

MAX_VALUES = 4  # values a progress bar keeps
MAX_CFLAGS = 3  # higher bits would become the bar's caller-text and gauge flags
VERTICAL_SLIDER = 8  # cFlags bit of a vertical slider
NEEDLES = {"NEEDLE_NONE": 0, "NEEDLE_DEFAULT": 1}
TEXT_KINDS = ("OBJ_BUTTON", "OBJ_TEXT")
LIST_TYPES = ("VMT_LIST", "VMT_LIST255")
I8 = (-128, 127)
I16 = (-32768, 32767)
U8 = (0, 255)


def _is_int(value, limits):
    return isinstance(value, int) and not isinstance(value, bool) and \
        limits[0] <= value <= limits[1]


def _ranges(named, limits):
    return ["%s %r is not %d..%d" % (name, value, limits[0], limits[1])
            for name, value in named if not _is_int(value, limits)]


def _color(ui, name, what):
    from ui.validate import skin_names

    if name is None or all(name in skin_names(skin)["colour"] for skin in ui.ui.skins):
        return []
    return ["%s %s is not a skin colour of every skin" % (what, name)]


def source_problems(ui, source, what):
    """A numeric variable with limits Min < Max, which the percentage and the
    slider's range scale by."""
    file, where = ui.owner.file, ui.widget_at
    errors = len(ui.errors)
    vtype = ui.check_source(file, where, source)
    if len(ui.errors) != errors:
        return []  # reported by the source check
    variables = ui.source_vars(source)
    if vtype is None or not variables:
        return ["%s names no variable" % what]
    if not vtype.is_number or vtype.name in LIST_TYPES:
        return [(VALUE_LIMITS, "%s is %s, not numeric" % (what, vtype.name))]
    for var in variables:
        if var.min is None or var.max is None or not var.min < var.max:
            return [(VALUE_LIMITS, "%s: variable %d needs limits with Min < Max" % (what, var.id))]
    return []


def _text_control(ui, text_id, what):
    if text_id == 0:
        return []
    controls = {w.id: w for w in uisource.widget_tree(ui.owner.widgets)}
    widget = controls.get(text_id)
    if widget is None or widget.kind not in TEXT_KINDS:
        return ["%s: text control %r is no button or text of this screen" % (what, text_id)]
    return []


def _check_values(rows, row_type, ui):
    if not 1 <= len(rows) <= MAX_VALUES:
        return ["1-%d value rows, not %d" % (MAX_VALUES, len(rows))]
    problems = []
    for index, row in enumerate(rows):
        what = "row %d" % index
        if not isinstance(row, row_type):
            problems.append("%s is no %s" % (what, row_type.__name__))
            continue
        problems += source_problems(ui, row.source, what)
        problems += _text_control(ui, row.text_id, what)
    return problems


def _check_bar(options, ui):
    if not isinstance(options, uisource.Bar):
        return ["OBJ_PROGBAR takes a Bar"]
    problems = _check_values(options.bars, uisource.BarMap, ui)
    problems += _ranges([("mode", options.mode)], (0, 1))
    problems += _ranges([("align", options.align)], (0, 3))
    problems += _ranges([("scale width", options.scale_width)], I8)
    for row in options.bars:
        if isinstance(row, uisource.BarMap):
            problems += _color(ui, row.start_color, "start colour")
            problems += _color(ui, row.end_color, "end colour")
    return problems


def _check_gauge(options, ui):
    if not isinstance(options, uisource.Gauge):
        return ["OBJ_TACHO takes a Gauge"]
    problems = _check_values(options.pointers, uisource.Pointer, ui)
    problems += _ranges([("mode", options.mode)], (0, 1))
    problems += _ranges([("angle", options.start_angle), ("angle", options.end_angle)], I16)
    problems += _ranges([("scale width", options.scale_width),
                         ("mark length", options.mark_length),
                         ("tick length", options.tick_length),
                         ("label arc width", options.label_arc_width)], I8)
    for row in options.pointers:
        if not isinstance(row, uisource.Pointer):
            continue
        if row.needle not in NEEDLES:
            problems.append("needle %r is none of %s" % (row.needle, ", ".join(NEEDLES)))
        problems += _ranges([("arc offset", row.arc_offset), ("arc width", row.arc_width),
                             ("arc pointer offset", row.arc_pointer_offset),
                             ("arc pointer width", row.arc_pointer_width)], I8)
        for what, name in (("arc start", row.arc_start), ("arc end", row.arc_end),
                           ("arc pointer", row.arc_pointer)):
            problems += _color(ui, name, what + " colour")
    return problems


def _check_cflags(options, widget):
    if not _is_int(widget.cflags, (0, MAX_CFLAGS)):
        return [(BAR_FLAGS, "cFlags %r is not 0-%d (text alignment)" % (widget.cflags, MAX_CFLAGS))]
    return []


def _check_slider(options, ui):
    if not isinstance(options, uisource.Slider):
        return ["OBJ_SLIDER takes a Slider"]
    problems = _ranges([("thumb size", options.thumb_size), ("tick size", options.tick_size),
                        ("ticks", options.num_ticks)], U8)
    return problems + source_problems(ui, options.source, "source")


def _check_slider_row(options, widget):
    if not isinstance(options, uisource.Slider) or options.thumb_size:
        return []
    vertical = isinstance(widget.cflags, int) and widget.cflags & VERTICAL_SLIDER
    thickness = widget.w if vertical else widget.h
    if isinstance(thickness, int) and isinstance(options.tick_size, int) and \
            thickness - options.tick_size < 1:
        return [(SLIDER_THUMB, "the derived thumb size %d - %d is below 1 pixel"
                 % (thickness, options.tick_size))]
    return []


def _color_id(name):
    return "FNTC_" + (name or "VOID")


def _emit_bar(options, unit):
    rows = ["{%s, %d, %s, %s}" % (records.source_init(unit, row.source), row.text_id,
                                  _color_id(row.start_color), _color_id(row.end_color))
            for row in options.bars]
    maps = unit.array("sProgBarMap", "barMaps", rows)
    return "&" + unit.value("sProgBarInfo", "barInfo", "{%s, %d, %d, %d, %d}" % (
        maps, len(options.bars), options.mode, options.align, options.scale_width))


def _emit_gauge(options, unit):
    rows = ["{%s, %d, %s, %d, %d, %d, %d, %s, %s, %s}" % (
        records.source_init(unit, row.source), row.text_id, row.needle, row.arc_offset,
        row.arc_width, row.arc_pointer_offset, row.arc_pointer_width, _color_id(row.arc_start),
        _color_id(row.arc_end), _color_id(row.arc_pointer)) for row in options.pointers]
    maps = unit.array("sTachoMap", "tachoMaps", rows)
    return "&" + unit.value("sTachoInfo", "tachoInfo", "{%s, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d}" % (
        maps, len(options.pointers), options.mode, int(options.show_numbers),
        int(options.show_unit), options.start_angle, options.end_angle, options.scale_width,
        options.mark_length, options.tick_length, options.label_arc_width))


def _emit_slider(options, unit):
    return "&" + unit.value("sSliderInfo", "sliderInfo", "{%s, %d, %d, %d, %d}" % (
        records.source_init(unit, options.source), options.thumb_size, options.tick_size,
        options.num_ticks, int(options.circle_thumb)))


register(KindOptions("OBJ_PROGBAR", "sProgBarInfo", _check_bar, _emit_bar,
                     "progressBarFactory.h", _check_cflags))
register(KindOptions("OBJ_TACHO", "sTachoInfo", _check_gauge, _emit_gauge, "tachoFactory.h",
                     _check_cflags))
register(KindOptions("OBJ_SLIDER", "sSliderInfo", _check_slider, _emit_slider,
                     "sliderFactory.h", _check_slider_row))
