"""Arguments of the actions on controls, windows and timers: a control id
alone, the bitmap, colour, text, status and move records, and the timer row
whose option record and handle cells the timer actions use."""

import cgen
import uisource

from . import ActionArg, register

MIN_I16, MAX_I16 = -32768, 32767
# Colour words of a trend graph's flex properties.
MAX_GRAPH_PROP = 8
TEXT_SIZE = 50
NAMED_CONTROL_KINDS = {
    "CA_SETCONTROLPRESSED": ("OBJ_BUTTON",),
    "CA_SETSELECTIONFRAME": ("OBJ_LIST",),
}


def _is_int(value, low=MIN_I16, high=MAX_I16):
    return isinstance(value, int) and not isinstance(value, bool) and low <= value <= high


def _opens_popup(screen, popup_id):
    """True when an action of the screen's controls shows popup popup_id."""
    from ui.validate import walk_lists
    for widget in uisource.widget_tree(screen.widgets):
        for entries in walk_lists(widget.actions):
            for entry in entries:
                if getattr(entry, "code", None) == "CA_SHOWPOPUP" and entry.arg == popup_id:
                    return True
    return False


def _widgets(owner, ui):
    """The controls an action of owner may name: its own (with its containers'
    contents), the popups' and, for a popup, those of the screens that show it."""
    holders = [owner] + list(ui.popups)
    if isinstance(owner, uisource.Popup):
        holders += [s for s in ui.screens if _opens_popup(s, owner.id)]
    found = {}
    for holder in holders:
        for widget in uisource.widget_tree(holder.widgets):
            found.setdefault(widget.id, widget)
    return found


def _control(checker, control_id, kinds=None):
    """The problems of a named control (empty when it exists and fits)."""
    if not _is_int(control_id, 1, 0xFFFF):
        return ["control id %r is no positive id" % (control_id,)]
    widget = _widgets(checker.owner, checker.ui).get(control_id)
    if widget is None:
        return ["control %d is neither on the screen nor in a popup" % control_id]
    if kinds and widget.kind not in kinds:
        return ["control %d is %s, not %s" % (control_id, widget.kind, " or ".join(kinds))]
    return []


def _skin_name(checker, kind, name):
    from ui.validate import skin_names
    if all(name in skin_names(skin)[kind] for skin in checker.ui.skins):
        return []
    return ["%s %r is not in every skin" % (kind, name)]


def _check_id(arg, checker):
    return _control(checker, arg)


def _check_bitmap(arg, checker):
    if not isinstance(arg, uisource.ControlBitmap):
        return ["ControlBitmap expected, not %r" % (arg,)]
    return _control(checker, arg.id) + _skin_name(checker, "bitmap", arg.bitmap)


def _check_color(arg, checker):
    if not isinstance(arg, uisource.ControlColor):
        return ["ControlColor expected, not %r" % (arg,)]
    problems = _control(checker, arg.id) + _skin_name(checker, "colour", arg.color)
    if problems:
        return problems
    kind = _widgets(checker.owner, checker.ui)[arg.id].kind
    highest = MAX_GRAPH_PROP if kind == "OBJ_QORGRAPH" else 0
    if not _is_int(arg.prop, 0, highest):
        problems.append("prop %r of %s: 0-%d" % (arg.prop, kind, highest))
    return problems


def _check_text(arg, checker):
    if not isinstance(arg, uisource.ControlText):
        return ["ControlText expected, not %r" % (arg,)]
    problems = _control(checker, arg.id)
    if (arg.text is None) == (arg.literal is None):
        problems.append("a text key or a literal text, not both")
    elif arg.text is not None:
        problem = checker.text_problem(arg.text)
        if problem:
            problems.append(problem)
        else:
            text = (checker.text_ids[arg.text] if isinstance(arg.text, int)
                    else checker.texts[arg.text])
            arg.text_id = text.id  # for the emitter
    elif arg.literal is not None and len(arg.literal.encode("latin-1")) >= TEXT_SIZE:
        problems.append("literal text longer than %d bytes" % (TEXT_SIZE - 1))
    return problems


def _check_status(code):
    def check(arg, checker):
        if not isinstance(arg, uisource.ControlStatus):
            return ["ControlStatus expected, not %r" % (arg,)]
        problems = _control(checker, arg.id, NAMED_CONTROL_KINDS[code])
        if not _is_int(arg.status, 0, 1):
            problems.append("status %r: 0 or 1" % (arg.status,))
        return problems
    return check


def _check_move(arg, checker):
    if not isinstance(arg, uisource.WinMove):
        return ["WinMove expected, not %r" % (arg,)]
    problems = _control(checker, arg.id)
    for arrow in (arg.inc, arg.dec):
        if arrow:
            problems += _control(checker, arrow)
    values = [arg.x, arg.y] + [t for t in (arg.threshold_x, arg.threshold_y) if t is not None]
    if not all(_is_int(v) for v in values):
        problems.append("positions, steps and end stops are 16-bit numbers")
    return problems


def _check_timer(arg, checker):
    if not isinstance(arg, uisource.TimerRef):
        return ["TimerRef expected, not %r" % (arg,)]
    problems = _control(checker, arg.id, ("OBJ_TIMER",))
    if not problems:
        arg.options = _widgets(checker.owner, checker.ui)[arg.id].options  # for the emitter
    return problems


def _check_bus(arg, checker):
    if not isinstance(arg, (uisource.DapArray, uisource.VmList)):
        return ["a data source expected, not %r" % (arg,)]
    file, where = checker.at
    checker.check_source(file, where, arg)
    return []


# -- emitters -----------------------------------------------------------------


def _emit_id(arg, unit):
    return unit.int_arg(arg)


def _emit_bitmap(arg, unit):
    return "&" + unit.value("sBitmapPropInfo", "bitmapProp", "{%d, BM_%s}" % (arg.id, arg.bitmap))


def _emit_color(arg, unit):
    return "&" + unit.value("sFontColorPropInfo", "colorProp", "{%d, FNTC_%s, %d}" % (
        arg.id, arg.color, arg.prop))


def _emit_text(arg, unit):
    if arg.literal is None:
        init = "{%d, %d, nullptr}" % (arg.id, arg.text_id)
    else:
        init = "{%d, 0, %s}" % (arg.id, cgen.c_string(arg.literal.encode("latin-1")))
    return "&" + unit.value("sTextPropInfo", "textProp", init)


def _emit_status(ctype):
    def emit(arg, unit):
        return "&" + unit.value(ctype, "status", "{%d, %d}" % (arg.id, arg.status))
    return emit


def _emit_move(arg, unit):
    init = "{%d, %d, %d, %d, %d, %d, %d, %d, %d}" % (
        arg.id, arg.x, arg.y, arg.inc, arg.dec, arg.threshold_x is not None,
        arg.threshold_x or 0, arg.threshold_y is not None, arg.threshold_y or 0)
    return "&" + unit.value("sWinMoveInfo", "winMove", init)


def _emit_timer(arg, unit):
    from ui.kinds.drawing import timer_record
    return timer_record(arg.options, unit)


def _emit_bus(arg, unit):
    from ui import records
    return "&" + records.source(unit, arg)


for _code in ("CA_SHOWCONTROL", "CA_HIDECONTROL", "CA_ENABLECONTROL", "CA_DISABLECONTROL",
              "CA_INCPOS", "CA_DECPOS"):
    register(ActionArg(_code, _check_id, _emit_id))
register(ActionArg("CA_SETCONTROLBMP", _check_bitmap, _emit_bitmap))
register(ActionArg("CA_SETCONTROLCOLOR", _check_color, _emit_color))
register(ActionArg("CA_SETCONTROLTXT", _check_text, _emit_text))
register(ActionArg("CA_SETCONTROLPRESSED", _check_status("CA_SETCONTROLPRESSED"),
                   _emit_status("sSetControlPressedInfo")))
register(ActionArg("CA_SETSELECTIONFRAME", _check_status("CA_SETSELECTIONFRAME"),
                   _emit_status("sSetSelectionFrameInfo")))
for _code in ("CA_WINMOVE", "CA_WINMOVEDELTA"):
    register(ActionArg(_code, _check_move, _emit_move))
for _code in ("CA_STARTTIMER", "CA_RESETTIMER", "CA_STOPTIMER"):
    register(ActionArg(_code, _check_timer, _emit_timer))
register(ActionArg("CA_SAVEBUSCONFIG", _check_bus, _emit_bus))
