"""Option records of the ribbon and the event display."""

import uisource
from ui import records

from . import KindOptions, register
from .button import _check as check_button_info, _emit as emit_button_info

MAX_SHOWN = 15  # a 4-bit field
MAX_ALIGN = 3
MAX_ICON = 7  # icon types are 3 bits of the variable's type byte
NO_GROUP = 65535
LEVELS = 5  # event levels 0 (no event) to 4
MAX_TEMPLATE = 149  # bytes of a details template without its terminator
AUTO_HEIGHT = 65535
FLAG_HIGH_UNIT = 1
FLAG_LOW_FRACTIONS = 2
SV_GROUP = (0, 80, 5)


def _is_int(value, low, high):
    return isinstance(value, int) and not isinstance(value, bool) and low <= value <= high


def _skin_problem(ui, kind, name, what):
    """None when name (None = the VOID entry) is a skin id of kind in every skin."""
    from ui.validate import skin_names

    if name is None:
        return None
    skins = ui.ui.skins
    if not skins or any(name not in skin_names(skin)[kind] for skin in skins):
        return "%s %r is not defined in every skin" % (what, name)
    return None


def _sv_type(ui, sv):
    var = ui.find_var(SV_GROUP + (sv,)) if isinstance(sv, int) else None
    return None if var is None else var.type


def _check_ribbon(options, ui):
    if not isinstance(options, uisource.Ribbon):
        return ["OBJ_RIBBON takes a Ribbon"]
    problems = []
    if _sv_type(ui, options.sv) != "VMT_DWORD":
        problems.append("screen variable %r is no (0, 80, 5, id) of VMT_DWORD" % (options.sv,))
    if options.group is not None and not _is_int(options.group, 0, NO_GROUP - 1):
        problems.append("display group %r is not 0-65534" % (options.group,))
    if not _is_int(options.shown, 0, MAX_SHOWN):
        problems.append("shown tiles %r are not 0-%d" % (options.shown, MAX_SHOWN))
    if not _is_int(options.align, 0, MAX_ALIGN):
        problems.append("tile layout %r is not 0-%d" % (options.align, MAX_ALIGN))
    if not _is_int(options.button_width, 0, 65535):
        problems.append("button width %r is not a number of pixels" % (options.button_width,))
    problems += [p for p in (
        _skin_problem(ui, "colour", options.color, "strip colour"),
        _skin_problem(ui, "button", options.button_type, "button type"),
        _skin_problem(ui, "bitmap", options.left, "left bitmap"),
        _skin_problem(ui, "bitmap", options.right, "right bitmap")) if p]
    for icon in options.icons:
        if len(icon) != 2 or not _is_int(icon[0], 0, MAX_ICON):
            problems.append("icon map row %r: the icon type is not 0-%d" % (icon, MAX_ICON))
            continue
        problem = _skin_problem(ui, "bitmap", icon[1], "icon bitmap")
        if problem:
            problems.append(problem)
    return problems


def _check_ribbon_row(options, widget):
    width = options.button_width
    if not isinstance(width, int) or not isinstance(widget.w, int):
        return []
    strip = widget.w - 2 * width
    if strip <= 0:
        return ["the row (%d px) leaves no strip between two buttons of %d px" % (widget.w, width)]
    tile = strip // options.shown if isinstance(options.shown, int) and options.shown else strip
    # The end stops of an insertion give the right button states only then.
    if width > tile:
        return ["button width %d exceeds the tile width %d" % (width, tile)]
    return []


def _emit_ribbon(options, unit):
    icons = "nullptr"
    if options.icons:
        icons = unit.array("sRibbonIconMap", "ribbonIcons",
                           ["{%d, BM_%s}" % (icon, bitmap) for icon, bitmap in options.icons])
    flags = (FLAG_HIGH_UNIT if options.high_unit else 0) | (
        FLAG_LOW_FRACTIONS if options.low_fractions else 0)
    return "&" + unit.value("sRibbonInfo", "ribbon", "{%d, %d, %d, %d, %d, FNTC_%s, %d, BTN_%s, "
                            "BM_%s, BM_%s, %d, %s}" % (
                                options.sv, NO_GROUP if options.group is None else options.group,
                                options.shown, options.align, flags, options.color or "VOID",
                                options.button_width, options.button_type or "VOID",
                                options.left or "VOID", options.right or "VOID",
                                len(options.icons), icons))


def _source_type(ui, source):
    if not isinstance(source, uisource.DapArray) or not source.daps:
        return None
    types = {getattr(ui.find_var(dap), "type", None) for dap in source.daps}
    return types.pop() if len(types) == 1 else None


def _check_event_display(options, ui):
    if not isinstance(options, uisource.EventDisplay):
        return ["OBJ_EVENTDISPLAY takes an EventDisplay"]
    problems = []
    vtype = _source_type(ui, options.source)
    if options.source is None:
        pass  # a display that its window fills (the event overview's)
    elif vtype not in ("VMT_REPORT_ENTRY", "VMT_REPORT"):
        problems.append("the source is no VMT_REPORT_ENTRY or VMT_REPORT variable")
    if vtype == "VMT_REPORT" and _sv_type(ui, options.sv) != "VMT_INT":
        problems.append("a history needs a (0, 80, 5, id) screen variable of VMT_INT")
    if options.button is not None:
        problems += check_button_info(options.button, ui)
    for what, names, kind in (("bitmaps", options.bitmaps, "bitmap"),
                              ("main colours", options.main_colors, "colour"),
                              ("details colours", options.details_colors, "colour")):
        if len(names) != LEVELS:
            problems.append("%s: %d levels expected" % (what, LEVELS))
        problems += [p for p in (_skin_problem(ui, kind, n, what) for n in names) if p]
    problems += [p for p in (_skin_problem(ui, "font", options.main_font, "main font"),
                             _skin_problem(ui, "font", options.details_font, "details font"))
                 if p]
    if not _is_int(options.lower_height, 0, AUTO_HEIGHT):
        problems.append("details height %r is not 0-65535" % (options.lower_height,))
    refs = [options.today] if options.today is not None else []
    for template in options.templates:
        if len(template) != 2 or not _is_int(template[0], 0, 255):
            problems.append("template row %r is no (category, text)" % (template,))
            continue
        refs.append(template[1])
    for ref in refs:
        problem = ui.text_problem(ref)
        if problem:
            problems.append(problem)
    for _, ref in options.templates:
        if ui.text_problem(ref) is None and ui.longest(ref) > MAX_TEMPLATE:
            problems.append("template %r is longer than %d bytes" % (ref, MAX_TEMPLATE))
    return problems


def _emit_event_display(options, unit):
    source = "nullptr" if options.source is None else "&" + records.source(unit, options.source)
    button = "nullptr" if options.button is None else emit_button_info(options.button, unit)
    templates = "nullptr"
    if options.templates:
        templates = unit.array("sEventDisplayTemplateMap", "eventTemplates", [
            "{%d, %d}" % (category, unit.text_ids[key]) for category, key in options.templates])

    def ids(prefix, names):
        return "{%s}" % ", ".join(prefix + (n or "VOID") for n in names)

    today = 0 if options.today is None else unit.text_ids[options.today]
    return "&" + unit.value("sEventDisplayInfo", "eventDisplay",
                            "{%s, %d, %s, %d, %s, %s, %s, FNT_%s, FNT_%s, %d, %d, %s}" % (
                                source, records.sv(options.sv), button, options.lower_height,
                                ids("BM_", options.bitmaps), ids("FNTC_", options.main_colors),
                                ids("FNTC_", options.details_colors),
                                options.main_font or "VOID", options.details_font or "VOID",
                                today, len(options.templates), templates))


register(KindOptions("OBJ_RIBBON", "sRibbonInfo", _check_ribbon, _emit_ribbon, "ribbonFactory.h",
                     check_row=_check_ribbon_row))
register(KindOptions("OBJ_EVENTDISPLAY", "sEventDisplayInfo", _check_event_display,
                     _emit_event_display, "eventDisplayFactory.h"))
