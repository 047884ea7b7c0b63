"""Registry of the dialog layouts of the definition, in the order of the
dialogs record. A dialog without a registered layout is a null pointer.

Each slot's layout is an sDialog: the rect (position, width and height), per
variant the control rows, and the dialog's own configuration rows, which a
registered entry checks and emits (the numeric keypad has none, the keyboard
its sTxtDlgConfig rows)."""

import cgen
import uisource

DIALOGS = ["numDlgInfo", "textDlgInfo", "timeDlgInfo", "selectionDlgInfo", "geoDlgInfo",
           "errorCollDlgInfo", "eventDlgInfo", "helpDlgInfo"]
# Id base of each dialog: its window's id; its controls count up from base + 1.
BASES = {"numDlgInfo": 0x1000, "textDlgInfo": 0x1080, "timeDlgInfo": 0x1100,
         "selectionDlgInfo": 0x1180, "errorCollDlgInfo": 0x1200, "eventDlgInfo": 0x1280,
         "geoDlgInfo": 0x1300, "helpDlgInfo": 0x1380}
ID_SPAN = 0x80
RULE = "ui-dialogs"
MAX_BYTE = 255
MAX_LANGS = 32
KEYBOARD_KEYS = 26  # character keys of the keyboard dialog
ONE_SHOT = 1


class DialogEntry:
    """check(dialog, checker, where) returns the problems of the dialog's
    data rows; emit(dialog, writer) returns (count, C++ expression) of them."""

    def __init__(self, check, emit):
        self.check = check
        self.emit = emit


REGISTRY = {}  # dialog name -> DialogEntry


def register(name, entry):
    if name not in DIALOGS:
        raise ValueError("unknown dialog %s" % name)
    REGISTRY[name] = entry


def emit_all(writer):
    """The C++ expressions of the dialogs record's slots, in order."""
    out = []
    for name in DIALOGS:
        dialog = writer.ui.dialogs.get(name)
        out.append("nullptr" if dialog is None else "&" + emit_dialog(writer, name, dialog))
    return out


def emit_dialog(writer, name, dialog):
    unit = writer.unit
    counts = unit.array("uint8_t", "dialogCounts", [str(len(rows)) for rows in dialog.variants])
    variants = unit.array("sQorWidget* const", "dialogVariants",
                          [writer.widgets(rows) for rows in dialog.variants])
    num_data, data = REGISTRY[name].emit(dialog, writer)
    return unit.value("sDialog", "dialog", "{{%d, %d, %d, %d}, %d, %s, %s, %d, %s}" % (
        dialog.rect + (len(dialog.variants), counts, variants, num_data, data)))


# -- checks --------------------------------------------------------------


def check_all(checker):
    """Adds the problems of every dialog layout to checker (a UiChecker)."""
    ui = checker.ui
    for name, dialog in ui.dialogs.items():
        where = "dialog %s" % name
        if name not in REGISTRY:
            checker.fail(ui.dialogs_file, where, RULE, "no dialog of this name takes a layout"
                         " (known: %s)" % ", ".join(sorted(REGISTRY)))
            continue
        if not isinstance(dialog, uisource.Dialog):
            checker.fail(ui.dialogs_file, where, RULE, "a Dialog expected")
            continue
        for problem in _layout_problems(dialog) + REGISTRY[name].check(dialog, checker):
            checker.fail(dialog.file, where, RULE, problem)
        ids = (BASES[name] + 1, BASES[name] + ID_SPAN - 1)
        for index, rows in enumerate(dialog.variants):
            _check_rows(checker, dialog, "%s variant %d" % (where, index), rows, ids)


def _layout_problems(dialog):
    problems = []
    if len(dialog.rect) != 4 or not all(isinstance(v, int) and -32768 <= v <= 32767
                                        for v in dialog.rect):
        problems.append("rect is (x, y, width, height) of 16-bit values")
    if not 1 <= len(dialog.variants) <= MAX_BYTE:
        problems.append("1-%d layout variants expected" % MAX_BYTE)
    if any(len(rows) > MAX_BYTE for rows in dialog.variants):
        problems.append("at most %d controls per variant" % MAX_BYTE)
    if len(dialog.data) > MAX_BYTE:
        problems.append("at most %d data rows" % MAX_BYTE)
    return problems


def _check_rows(checker, dialog, where, rows, ids):
    seen = set()
    for widget in rows:
        at = "%s widget %s" % (where, widget.id)
        checker.check_widget(dialog, at, widget, ids)
        if widget.actions:
            checker.fail(dialog.file, at, RULE, "a dialog's controls carry no actions")
        # Captions (texts with a text of their own) are never looked up, so
        # several may share an id.
        caption = widget.kind == "OBJ_TEXT" and isinstance(widget.options, uisource.StaticText)
        if widget.id in seen and not caption:
            checker.fail(dialog.file, at, RULE, "control id %s used twice" % widget.id)
        if not caption:
            seen.add(widget.id)
        if checker.ui.skins:
            checker.check_widget_ids(dialog, widget, checker.ui.skins, at)


# -- the numeric keypad: no data rows ------------------------------------


def _check_no_data(dialog, checker):
    return ["this dialog takes no data rows"] if dialog.data else []


register("numDlgInfo", DialogEntry(_check_no_data, lambda dialog, writer: (0, "nullptr")))


# -- the keyboard: one sTxtDlgConfig row per language index ----------------


def _face_problems(checker, what, item):
    problems = []
    if item.text is not None:
        problem = checker.text_problem(item.text)
        if problem:
            problems.append("%s: %s" % (what, problem))
    if item.bitmap is not None:
        from ui.validate import skin_names  # the checks import this registry
        if any(item.bitmap not in skin_names(skin)["bitmap"] for skin in checker.ui.skins):
            problems.append("%s: bitmap %s is not defined in every skin" % (what, item.bitmap))
    return problems


def _layout_row_problems(checker, what, layout):
    if not isinstance(layout, uisource.TxtLayout):
        return ["%s: a TxtLayout expected" % what]
    problems = _face_problems(checker, what, layout)
    if layout.flags not in (0, ONE_SHOT):
        problems.append("%s: flags 0 or %d (one-shot) expected" % (what, ONE_SHOT))
    try:
        raw = layout.keys.encode("latin-1")
    except (AttributeError, UnicodeEncodeError):
        return problems + ["%s: keys are a text in ISO 8859-1" % what]
    if b"\0" in raw or len(raw) > KEYBOARD_KEYS:
        problems.append("%s: at most %d keys, without NUL" % (what, KEYBOARD_KEYS))
    return problems


def _check_keyboards(dialog, checker):
    problems = []
    languages = set()
    for row in dialog.data:
        if not isinstance(row, uisource.TxtDlgConfig):
            problems.append("data rows are TxtDlgConfig")
            continue
        what = "language %r" % (row.language,)
        if not isinstance(row.language, int) or not 0 <= row.language < MAX_LANGS \
                or row.language in languages:
            problems.append("%s: language indexes are distinct, 0-%d" % (what, MAX_LANGS - 1))
        languages.add(row.language)
        if not 1 <= len(row.groups) <= MAX_BYTE:
            problems.append("%s: 1-%d layout groups expected" % (what, MAX_BYTE))
        for g, group in enumerate(row.groups):
            where = "%s group %d" % (what, g)
            if not isinstance(group, uisource.TxtLayoutGroup):
                problems.append("%s: a TxtLayoutGroup expected" % where)
                continue
            problems += _face_problems(checker, where, group)
            if not 1 <= len(group.layouts) <= MAX_BYTE:
                problems.append("%s: 1-%d layouts expected" % (where, MAX_BYTE))
            for n, layout in enumerate(group.layouts):
                problems += _layout_row_problems(checker, "%s layout %d" % (where, n), layout)
    if not dialog.data:
        problems.append("the keyboard needs a row for at least one language")
    return problems


def _face(writer, item):
    text = 0 if item.text is None else writer.text(item.text)
    return "BM_%s, %d" % (item.bitmap or "VOID", text)


def _emit_keyboards(dialog, writer):
    unit = writer.unit
    rows = []
    for config in dialog.data:
        groups = []
        for group in config.groups:
            layouts = unit.array("sTxtLayout", "txtLayouts", [
                "{%s, %d, %d, %s}" % (_face(writer, layout), layout.flags,
                                      len(layout.keys),
                                      cgen.c_string(layout.keys.encode("latin-1")))
                for layout in group.layouts])
            groups.append("{%s, %d, %s}" % (_face(writer, group), len(group.layouts), layouts))
        groups_name = unit.array("sTxtLayoutGroup", "txtLayoutGroups", groups)
        rows.append("{%d, %d, %s}" % (config.language, len(config.groups), groups_name))
    return len(rows), unit.array("sTxtDlgConfig", "txtDialogConfig", rows)


register("textDlgInfo", DialogEntry(_check_keyboards, _emit_keyboards))


# -- the rows of the other dialogs ------------------------------------------

EVENT_VALUE_BYTES = 8  # an acknowledge value is an 8-byte cell
NO_VARIABLE = 65535
FIELD_IDS = {  # the time dialog's displays (up key + 1, down key + 2) per variant
    0: {"hours": 4371, "minutes": 4368},
    1: {"day": 4374, "month": 4377, "year": 4380},
    2: {"day": 4374, "month": 4377, "year": 4380, "hours": 4371, "minutes": 4368},
}
# Fields a variant may leave out: the date variant's year, for an application
# whose dates hold day and month only (the dialog skips absent controls).
OPTIONAL_FIELDS = {(1, "year")}
SELECTION_LIST = 4498
TOGGLES = (4500, 4501)
HELP_TEXT = 4997
OVERVIEW_DISPLAYS = (4624, 4625, 4626, 4627)


def _rows_of(dialog, variant):
    return {w.id: w for w in dialog.variants[variant]} if variant < len(dialog.variants) else {}


def _one_row(dialog, cls):
    """Problems of a dialog taking exactly one configuration row of cls."""
    if len(dialog.data) != 1 or not isinstance(dialog.data[0], cls):
        return ["one %s row expected" % cls.__name__]
    return []


def _text_problems(checker, refs):
    return [p for p in (checker.text_problem(ref) for ref in refs if ref is not None) if p]


def _ids_row(writer, ctype, prefix, refs):
    init = "{%s}" % ", ".join(str(0 if ref is None else writer.text(ref)) for ref in refs)
    return 1, "&" + writer.unit.value(ctype, prefix, init)


def _check_time(dialog, checker):
    problems = _one_row(dialog, uisource.TimeDlgConfig)
    if not problems:
        problems += _text_problems(checker, dialog.data[0].titles)
    if len(dialog.variants) != len(FIELD_IDS):
        problems.append("variants 0 (time), 1 (date) and 2 (date and time) expected")
    for variant, fields in FIELD_IDS.items():
        rows = _rows_of(dialog, variant)
        for field, display in fields.items():
            if (variant, field) in OPTIONAL_FIELDS and display not in rows:
                continue
            for what, id in (("display", display), ("up key", display + 1),
                             ("down key", display + 2)):
                if id not in rows:
                    problems.append("variant %d control %d: the %s %s is missing"
                                    % (variant, id, field, what))
    return problems


def _emit_time(dialog, writer):
    return _ids_row(writer, "sTimeDlgConfig", "timeDialogConfig", dialog.data[0].titles)


def _check_selection(dialog, checker):
    problems = ["this dialog takes no data rows"] if dialog.data else []
    if len(dialog.variants) != 3:
        problems.append("variants 0 (list), 1 (list and text) and 2 (list and toggle) expected")
    for variant in range(len(dialog.variants)):
        row = _rows_of(dialog, variant).get(SELECTION_LIST)
        options = getattr(row, "options", None)
        if row is None or row.kind != "OBJ_LIST" or not isinstance(options, uisource.ListOptions) \
                or options.list_type != "LIST_VOID":
            problems.append("variant %d control %d: an OBJ_LIST of LIST_VOID expected"
                            % (variant, SELECTION_LIST))
    for id in TOGGLES:
        if len(dialog.variants) > 2 and id not in _rows_of(dialog, 2):
            problems.append("variant 2 control %d: the toggle is missing" % id)
    return problems


def _check_geo(dialog, checker):
    problems = _one_row(dialog, uisource.GeoDlgConfig)
    return problems or _text_problems(checker, dialog.data[0].titles)


def _emit_geo(dialog, writer):
    return _ids_row(writer, "sGeoDlgConfig", "geoDlgConfig", dialog.data[0].titles)


def _check_help(dialog, checker):
    problems = _one_row(dialog, uisource.HelpDlgConfig)
    if not problems:
        problems += _text_problems(checker, dialog.data[0].texts)
    for variant in range(len(dialog.variants)):
        row = _rows_of(dialog, variant).get(HELP_TEXT)
        if row is None or row.kind != "OBJ_TEXT":
            problems.append("variant %d control %d: the help text (OBJ_TEXT) is missing"
                            % (variant, HELP_TEXT))
    return problems


def _emit_help(dialog, writer):
    return _ids_row(writer, "sHelpDlgConfig", "helpDlgConfig", dialog.data[0].texts)


def _check_overview(dialog, checker):
    problems = _one_row(dialog, uisource.EventOverviewDlgConfig)
    if not problems:
        problems += _text_problems(checker, dialog.data[0].texts)
    rows = _rows_of(dialog, 0)
    for id in OVERVIEW_DISPLAYS:
        row = rows.get(id)
        if row is None or row.kind != "OBJ_EVENTDISPLAY":
            problems.append("variant 0 control %d: an OBJ_EVENTDISPLAY expected" % id)
        elif getattr(row.options, "source", None) is not None:
            # The overview fills and unregisters its displays; a display with
            # a source of its own would be unregistered twice.
            problems.append("variant 0 control %d: the overview's displays take no source" % id)
    return problems


def _emit_overview(dialog, writer):
    return _ids_row(writer, "sEventOverviewDlgConfig", "errorCollFilterStrIds",
                    dialog.data[0].texts)


def _check_event(dialog, checker):
    problems = []
    for category, row in enumerate(dialog.data):
        where = "row %d" % category
        if not isinstance(row, uisource.EventDlgConfig):
            problems.append("%s: an EventDlgConfig expected" % where)
            continue
        if not isinstance(row.var, int) or not 0 <= row.var <= NO_VARIABLE:
            problems.append("%s: variable id %r is not 0-65535" % (where, row.var))
        if row.value is not None and (not isinstance(row.value, int) or not (
                -(1 << 63) <= row.value < (1 << 64))):
            problems.append("%s: the acknowledge value %r is wider than %d bytes"
                            % (where, row.value, EVENT_VALUE_BYTES))
    if len(dialog.data) != len(dialog.variants):
        problems.append("one row per layout variant expected (%d rows, %d variants)"
                        % (len(dialog.data), len(dialog.variants)))
    return problems


def _emit_event(dialog, writer):
    unit = writer.unit
    rows = []
    for row in dialog.data:
        value = "nullptr"
        if row.value is not None:
            cell = (row.value % (1 << 64)).to_bytes(EVENT_VALUE_BYTES, "little")
            value = unit.array("uint8_t", "quitEventVal", ["0x%02X" % b for b in cell])
        rows.append("{%d, %s}" % (row.var, value))
    return len(rows), unit.array("sEventDlgConfig", "eventDialogConfig", rows)


register("timeDlgInfo", DialogEntry(_check_time, _emit_time))
register("selectionDlgInfo", DialogEntry(_check_selection, lambda dialog, writer: (0, "nullptr")))
register("geoDlgInfo", DialogEntry(_check_geo, _emit_geo))
register("helpDlgInfo", DialogEntry(_check_help, _emit_help))
register("errorCollDlgInfo", DialogEntry(_check_overview, _emit_overview))
register("eventDlgInfo", DialogEntry(_check_event, _emit_event))
