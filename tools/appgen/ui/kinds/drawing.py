"""Option records of the drawing and timer controls."""

import uisource

from . import KindOptions, register

DATA_NONE = 0
DATA_SKIN_COLOR = 1  # a skin colour id
DATA_COLOR = 2  # a literal colour
LAST_DRAWING = 255
ROUNDED_RECT = 1
MAX_DELAY = 2**31 - 1


def _is_int(value):
    return isinstance(value, int) and not isinstance(value, bool)


def _color_problem(color, ui, what):
    # Imported here: the checks import this registry.
    from ui.validate import is_color, skin_names

    if color is None or (_is_int(color) and is_color(color)):
        return []
    if isinstance(color, str):
        skins = ui.ui.skins
        missing = [skin.name for skin in skins if color not in skin_names(skin)["colour"]]
        if not skins or missing:
            return ["%s %s is not a skin colour" % (what, color)]
        return []
    return ["%s must be a skin colour name, a 0x00BBGGRR colour or None, not %r" % (what, color)]


def _check_drawing(options, ui):
    if not isinstance(options, uisource.Drawing):
        return ["OBJ_DRAWING takes a Drawing"]
    problems = []
    if not _is_int(options.drawing) or not 0 <= options.drawing <= LAST_DRAWING:
        problems.append("drawing type %r is not 0-%d" % (options.drawing, LAST_DRAWING))
    problems += _color_problem(options.color1, ui, "colour 1")
    problems += _color_problem(options.color2, ui, "colour 2")
    if not _is_int(options.radius) or options.radius < 0:
        problems.append("radius %r is not a number of pixels" % (options.radius,))
    elif options.radius and options.drawing != ROUNDED_RECT:
        problems.append("only drawing %d has a radius" % ROUNDED_RECT)
    elif options.radius and options.color2 is not None:
        problems.append("drawing %d has a radius in place of colour 2" % ROUNDED_RECT)
    return problems


def _data(color):
    """(data type, union initialiser) of a colour."""
    if color is None:
        return DATA_NONE, "{.iVal = 0}"
    if isinstance(color, str):
        return DATA_SKIN_COLOR, "{.colorId = FNTC_%s}" % color
    return DATA_COLOR, "{.colorVal = 0x%08X}" % color


def _emit_drawing(options, unit):
    type1, data1 = _data(options.color1)
    if options.radius:
        type2, data2 = DATA_NONE, "{.iVal = %d}" % options.radius
    else:
        type2, data2 = _data(options.color2)
    return "&" + unit.value("sDrawObject", "drawing", "{%d, %d, %d, %s, %s}" % (
        options.drawing, type1, type2, data1, data2))


def _check_timer(options, ui):
    if not isinstance(options, uisource.Timer):
        return ["OBJ_TIMER takes a Timer"]
    problems = []
    if not _is_int(options.delay) or not 0 < options.delay <= MAX_DELAY:
        problems.append("delay %r is not a positive number of milliseconds" % (options.delay,))
    if not _is_int(options.mode) or not 0 <= options.mode <= 255:
        problems.append("mode %r is not 0-255" % (options.mode,))
    return problems


def timer_record(options, unit):
    """The address of the row's sTimerInfo, emitted once per unit: the row and
    the timer actions that name it share its record and cells."""
    records = unit.__dict__.setdefault("timer_records", {})
    if id(options) not in records:
        # The running kit timer and its window are the record's writable cells.
        timer = unit.cell("GUI_HWIN", "timerHandle", "0")
        parent = unit.cell("GUI_HWIN", "timerParent", "0")
        records[id(options)] = "&" + unit.value("sTimerInfo", "timer", "{&%s, &%s, %d, %d}" % (
            timer, parent, options.delay, options.mode))
    return records[id(options)]


def _emit_timer(options, unit):
    return timer_record(options, unit)


register(KindOptions("OBJ_DRAWING", "sDrawObject", _check_drawing, _emit_drawing,
                     "drawObjectFactory.h"))
register(KindOptions("OBJ_TIMER", "sTimerInfo", _check_timer, _emit_timer, "timerFactory.h"))
