"""Option records of the controls that show a variable: the bitmap chosen
by a value and the value display."""

import uisource
from ui import records

from . import KindOptions, register
from .button import _check as _check_button, _emit as _emit_button

INT32 = (-2**31, 2**31 - 1)
MAX_MAP_ROWS = 255  # numImages is a byte
LAST_CONTROL_ID = 32751
ALL_FLAGS = (uisource.VMD_ADD_UNIT | uisource.VMD_HIGH_UNIT | uisource.VMD_LOWER_TEXT
             | uisource.VMD_LOW_FRACT)


def _is_int(value, low, high):
    return isinstance(value, int) and not isinstance(value, bool) and low <= value <= high


def _skin_problem(ui, kind, name, what):
    # Imported here: the checks import this registry.
    from ui.validate import skin_names

    if name is None:
        return []
    skins = ui.ui.skins
    if not skins or any(name not in skin_names(skin)[kind] for skin in skins):
        return ["%s %s is not defined in every skin" % (what, name)]
    return []


def _check_bitmap(options, ui):
    if not isinstance(options, uisource.BitmapMap):
        return ["OBJ_BMP takes a BitmapMap"]
    if not options.rows or len(options.rows) > MAX_MAP_ROWS:
        return ["a bitmap map takes 1-%d rows" % MAX_MAP_ROWS]
    problems = []
    for row in options.rows:
        if len(row) != 2 or not _is_int(row[0], *INT32):
            problems.append("map row %r is not (32-bit value, bitmap name)" % (row,))
        else:
            problems += _skin_problem(ui, "bitmap", row[1], "map bitmap")
    return problems


def _emit_bitmap(options, unit):
    rows = unit.array("sValBmpMap", "bitmapMap",
                      ["{%d, BM_%s}" % (value, bitmap) for value, bitmap in options.rows])
    return "&" + unit.value("sBitmapInfo", "bitmapInfo", "{%d, %s, %s}" % (
        len(options.rows), rows, records.source_init(unit, options.source)))


def _check_display(options, ui):
    if not isinstance(options, uisource.ValueDisplay):
        return ["OBJ_VMDISPLAY takes a ValueDisplay"]
    problems = [] if options.button is None else _check_button(options.button, ui)
    fields = (("title control", options.title, 0, LAST_CONTROL_ID),
              ("digit count", options.digits, 0, 255),
              ("decimals", options.comma, -128, 127),
              ("flags", options.flags, 0, ALL_FLAGS),
              ("conversion", options.conversion, -128, 127),
              ("lower-text height", options.lower_height, 0, 65535))
    for what, value, low, high in fields:
        if not _is_int(value, low, high):
            problems.append("%s %r is not %d-%d" % (what, value, low, high))
    problems += _skin_problem(ui, "font", options.lower_font, "lower font")
    problems += _skin_problem(ui, "colour", options.lower_color, "lower colour")
    return problems


def _emit_display(options, unit):
    button = "nullptr" if options.button is None else _emit_button(options.button, unit)
    return "&" + unit.value("sVMDisplayOptions", "valueDisplay", "{%s}" % ", ".join([
        records.source_init(unit, options.source), str(options.title), str(options.digits),
        str(options.comma), str(options.flags), str(options.conversion), button,
        "FNT_" + (options.lower_font or "VOID"), "FNTC_" + (options.lower_color or "VOID"),
        str(options.lower_height)]))


def _sources(options):
    source = getattr(options, "source", None)
    return [] if source is None else [source]


register(KindOptions("OBJ_BMP", "sBitmapInfo", _check_bitmap, _emit_bitmap, "bitmapFactory.h",
                     sources=_sources))
# A value display formats whichever variable its source selects by that
# variable's own type, so one display may step over values of several types.
register(KindOptions("OBJ_VMDISPLAY", "sVMDisplayOptions", _check_display, _emit_display,
                     "vmDisplayFactory.h", sources=_sources, mixed_types=True))
