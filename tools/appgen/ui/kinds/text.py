"""Option record of the static text: a text id, or a literal the row carries
in place of its actions."""

import cgen
import uisource

from . import KindOptions, register

MAX_LITERAL = 511  # bytes of the control's 512-byte buffer


def _check(options, ui):
    if not isinstance(options, uisource.StaticText):
        return ["OBJ_TEXT takes a StaticText"]
    if (options.text is None) == (options.literal is None):
        return ["a static text takes either a text key or a literal"]
    if options.text is not None:
        problem = ui.text_problem(options.text)
        return [problem] if problem else []
    if not isinstance(options.literal, str):
        return ["the literal %r is not a text" % (options.literal,)]
    try:
        raw = options.literal.encode("latin-1")
    except UnicodeEncodeError:
        return ["the literal %r is not ISO 8859-1" % options.literal]
    if b"\0" in raw or len(raw) > MAX_LITERAL:
        return ["the literal holds a NUL or is longer than %d bytes" % MAX_LITERAL]
    return []


def _check_row(options, widget):
    if isinstance(options, uisource.StaticText) and options.literal is not None \
            and widget.actions:
        return ["a literal text takes the place of the row's actions"]
    return []


def _emit(options, unit):
    if options.text is None:
        return "nullptr"
    text_id = options.text if isinstance(options.text, int) else unit.text_ids[options.text]
    return "&" + unit.value("uint16_t", "textId", str(text_id))


def _row_actions(options, unit):
    if options.literal is None:
        return None
    literal = unit.value("char", "literal", cgen.c_string(options.literal.encode("latin-1")),
                         suffix="[]")
    return "reinterpret_cast<const sClickInfo*>(%s)" % literal


register(KindOptions("OBJ_TEXT", "uint16_t", _check, _emit, "textFactory.h", _check_row,
                     _row_actions))
